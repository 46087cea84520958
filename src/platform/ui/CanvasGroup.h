#pragma once
// CanvasGroup: settings for a UI element and everything below it. Alpha multiplies
// down the tree; a group that does not block hits lets pointers through to what lies
// under its elements; a group that is not interactable switches off the buttons,
// sliders and scroll bars below it. A disabled group has no effect.
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class SceneObject;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1;               // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;  // groups above this one do not apply here

    // False when a live group on `object` or above it (up to one that ignores its
    // parents) is not interactable.
    static bool AllowsInteraction(const SceneObject& object);

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<CanvasGroup>& t);
};

}  // namespace hg
