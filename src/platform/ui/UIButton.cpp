/*
 * Turns pointer events into the button's event lists and picks its tint. A press stores its
 * pointer's id, and the matching up clears it. Creation and destruction are reported as part
 * changes, enabling and disabling as layout changes.
 */
#include "platform/ui/UIButton.h"

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {

bool UIButton::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Owner()); }

Color UIButton::Tint() const { return Tint(CanvasGroup::AllowsInteraction(Owner())); }

Color UIButton::Tint(bool groupsAllow) const {
    // Disabled wins over pressed, even while a pointer holds the button.
    if (!interactable || !groupsAllow) return disabledColor;
    return IsPressed() ? pressedColor : normalColor;
}

void UIButton::OnPointerDown(const PointerEventData& data) {
    // A second pointer is ignored while the first holds the button.
    if (pressedBy || !IsInteractable()) return;
    pressedBy = data.pointerId;
    onPress.Invoke();
}

void UIButton::OnPointerUp(const PointerEventData& data) {
    // A press that began while interactable always gets its release, so holds end.
    if (pressedBy != data.pointerId) return;
    pressedBy.reset();
    onRelease.Invoke();
}

void UIButton::OnTap(const PointerEventData&) {
    // Asked again here, since the button may have been switched off after the press.
    if (!IsInteractable()) return;
    onTap.Invoke();
}

void UIButton::OnCreate() { UiPartsChanged(Owner()); }
void UIButton::OnEnable() { UiLayoutChanged(); }

void UIButton::OnDisable() {
    // An empty pressedBy equals no pointer id, so a later up runs nothing.
    pressedBy.reset();
    UiLayoutChanged();
}
void UIButton::OnDestroy() { UiPartsChanged(Owner()); }

void UIButton::Describe(TypeInfo<UIButton>& t) {
    t.base<Behaviour>()
        .field("interactable", &UIButton::interactable)
        .field("onTap", &UIButton::onTap)
        .field("onPress", &UIButton::onPress)
        .field("onRelease", &UIButton::onRelease)
        .field("normalColor", &UIButton::normalColor)
        .field("pressedColor", &UIButton::pressedColor)
        .field("disabledColor", &UIButton::disabledColor);
}
HG_REGISTER_TYPE(UIButton)

}  // namespace hg
