/*
 * Answers whether the groups above an object let it be used, by walking from the object to the
 * root, and reports to the UI system when a group comes or goes.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        const CanvasGroup* g = o->Get<CanvasGroup>();
        if (!g || !g->IsActiveAndEnabled()) continue;
        if (!g->interactable) return false;
        // Tested after interactable, so a group that ignores its parents can still refuse on its
        // own account.
        if (g->ignoreParentGroups) return true;
    }
    return true;
}

void CanvasGroup::OnCreate() { UiPartsChanged(Owner()); }
void CanvasGroup::OnDestroy() { UiPartsChanged(Owner()); }

void CanvasGroup::Describe(TypeInfo<CanvasGroup>& t) {
    t.base<Behaviour>()
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
HG_REGISTER_TYPE(CanvasGroup)

}  // namespace hg
