/*
 * Finds the object's UIButton and sets its flag; an empty reference changes nothing.
 */
#include "screens/ScreenObjects.h"

#include "platform/ui/UIButton.h"

namespace hg::screens {

void SetInteractable(const Ref<SceneObject>& object, bool interactable) {
    if (!object) return;
    if (auto* button = object->Get<UIButton>()) button->interactable = interactable;
}

}  // namespace hg::screens
