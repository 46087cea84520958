#pragma once
// RenderTexture: a picture a camera draws into instead of the screen (the minimap),
// which the GUI pass or a material then shows. It lives on a scene object, so scene
// files refer to it as { "ref": "mapTexture", "component": "RenderTexture" } and a Ref
// to it reads empty once that object is gone. The renderer keeps one GPU target per
// render texture, known by the texture's object id (Id()).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class RenderTexture final : public Component {
public:
    static constexpr int kLargestSide = 8192;

    int width = 256;   // pixels; read through Size(), which keeps each side in 1..kLargestSide
    int height = 256;

    Vec2 Size() const;

    static void Describe(TypeInfo<RenderTexture>& t);
};

}  // namespace hg
