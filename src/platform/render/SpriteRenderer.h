#pragma once
// SpriteRenderer: draws a picture on a square 1 unit across, centred on its object
// and scaled with it, always turned to face the camera drawing it (radar markers
// seen by the minimap camera).
#include <string>

#include "platform/render/Renderer.h"

namespace hg {

class SpriteRenderer final : public Renderer {
public:
    std::string sprite;  // content path of a picture; empty: a plain square of `color`
    Color color;         // multiplies the picture

    void Draw(DrawList& list, const DrawView& view) const override;

    static void Describe(TypeInfo<SpriteRenderer>& t);
};

}  // namespace hg
