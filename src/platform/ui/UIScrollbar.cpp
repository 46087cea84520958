/*
 * Keeps a scroll value and a handle size, both from 0 to 1, and shows them through the handle's
 * anchors. Pointer events become a fraction of the track and go through SetValue, which limits and
 * snaps the value, moves the handle and then tells the listeners.
 */
#include "platform/ui/UIScrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiLayout.h"

namespace hg {

void UIScrollbar::SetValue(float v) {
    float before = value;
    SetValueWithoutNotify(v);
    // Compared after clamping and snapping, so a drag that stays within one step runs no
    // listeners.
    if (value != before) onValueChanged.Invoke();
}

void UIScrollbar::SetValueWithoutNotify(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Five steps make four gaps: 0.6 * 4 = 2.4 rounds to 2 and gives 0.5. A single step would
    // divide by zero, hence the lower bound of 2.
    if (numberOfSteps >= 2) {
        float steps = static_cast<float>(numberOfSteps - 1);
        v = std::round(v * steps) / steps;
    }
    value = v;
    UpdateVisuals();
}

void UIScrollbar::SetSize(float s) {
    size = std::clamp(s, 0.0f, 1.0f);
    UpdateVisuals();
}

bool UIScrollbar::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Owner()); }

void UIScrollbar::OnCreate() {
    // Puts the stored size and value through their limits and places the handle, without running
    // onValueChanged.
    SetSize(size);
    SetValueWithoutNotify(value);
}

void UIScrollbar::OnPointerDown(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void UIScrollbar::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void UIScrollbar::SetFromPointer(Vec2 screenPoint) {
    const UIRect* track = nullptr;
    if (const UIRect* handle = handleRect.Get(); handle && handle->Owner().Parent()) {
        track = handle->Owner().Parent()->Get<UIRect>();
    }
    if (!track) track = Get<UIRect>();
    if (!track) return;
    float f = UiLayout::FractionAlong(*track, screenPoint, direction);
    // The handle's centre follows the pointer; its half length is lost at each end.
    SetValue(size < 1 ? (f - size * 0.5f) / (1 - size) : 0.0f);
}

void UIScrollbar::UpdateVisuals() {
    UIRect* handle = handleRect.Get();
    if (!handle) return;
    // The start runs from 0 to 1 - size, which keeps the handle's anchors inside the track.
    float start = value * (1 - size);
    UiLayout::SetAnchorsAlong(*handle, direction, start, start + size);
}

void UIScrollbar::Describe(TypeInfo<UIScrollbar>& t) {
    t.base<Behaviour>()
        .field("numberOfSteps", &UIScrollbar::numberOfSteps)
        .field("interactable", &UIScrollbar::interactable)
        .field("direction", &UIScrollbar::direction)
        .field("handleRect", &UIScrollbar::handleRect)
        .field("onValueChanged", &UIScrollbar::onValueChanged)
        .property("value", &UIScrollbar::Value, &UIScrollbar::SetValueWithoutNotify)
        .property("size", &UIScrollbar::Size, &UIScrollbar::SetSize)
        .method("SetValue", &UIScrollbar::SetValue);
}
HG_REGISTER_TYPE(UIScrollbar)

}  // namespace hg
