#pragma once
// Renderer: what draws its object in the cameras that see the object's layer.
// Disabling it hides the object while its colliders and behaviours go on. The
// concrete renderers are MeshRenderer, SpriteRenderer and TrailRenderer; fields of
// type Ref<Renderer> take any of them.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class Renderer : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<Renderer>& t);

protected:
    Renderer() = default;
};

}  // namespace hg
