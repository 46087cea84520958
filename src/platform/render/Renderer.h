#pragma once
// Renderer: what draws its object in the cameras that see the object's layer.
// Disabling it hides the object while its colliders and behaviours go on. The
// concrete renderers are MeshRenderer, SpriteRenderer, TrailRenderer, BlockModel and
// CharacterModel; fields of type Ref<Renderer> take any of them.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class DrawList;
struct DrawView;

class Renderer : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    // Adds what it shows, as it is now, to a camera's list (the render step calls it
    // only for a live renderer the camera sees).
    virtual void Draw(DrawList& list, const DrawView& view) const = 0;

    static void Describe(TypeInfo<Renderer>& t);

protected:
    Renderer() = default;
};

}  // namespace hg
