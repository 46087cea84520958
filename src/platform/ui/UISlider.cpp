/*
 * Holds a value between two limits and shows it through the anchors of a fill and a handle. A
 * press or drag is measured as a fraction of the track, mapped onto the limits and passed to
 * SetValue, which stores it, updates both rectangles and runs onValueChanged if the stored value
 * differs. Loading through the registered "value" property takes the silent setter, so it runs no
 * listeners.
 */
#include "platform/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiLayout.h"

namespace hg {
namespace {

// Null when the reference is empty, the child has no parent, or the parent has no UIRect;
// SetFromPointer then tries its next choice of track.
const UIRect* ParentRect(const Ref<UIRect>& child) {
    const UIRect* r = child.Get();
    const SceneObject* parent = r ? r->Owner().Parent() : nullptr;
    return parent ? parent->Get<UIRect>() : nullptr;
}

}  // namespace

void UISlider::SetValue(float v) {
    float before = value;
    SetValueWithoutNotify(v);
    if (value != before) onValueChanged.Invoke();
}

void UISlider::SetValueWithoutNotify(float v) {
    // The limits are ordered first because std::clamp needs low <= high, while minValue may be the
    // larger one to make a slider that counts down.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    value = v;
    UpdateVisuals();
}

float UISlider::NormalizedValue() const {
    // Equal limits would divide by zero below.
    if (maxValue == minValue) return 0;
    // Works for swapped limits too: from 10 to 0, the value 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

bool UISlider::IsInteractable() const { return interactable && CanvasGroup::AllowsInteraction(Owner()); }

void UISlider::OnCreate() { SetValueWithoutNotify(value); }

void UISlider::OnPointerDown(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void UISlider::OnDrag(const PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data.position);
}

void UISlider::SetFromPointer(Vec2 screenPoint) {
    const UIRect* track = ParentRect(handleRect);
    if (!track) track = ParentRect(fillRect);
    if (!track) track = Get<UIRect>();
    if (!track) return;
    float f = std::clamp(UiLayout::FractionAlong(*track, screenPoint, direction), 0.0f, 1.0f);
    // The inverse of NormalizedValue: from 10 to 0, a press at 0.25 gives 10 - 2.5 = 7.5.
    SetValue(minValue + f * (maxValue - minValue));
}

void UISlider::UpdateVisuals() {
    float n = NormalizedValue();
    if (UIRect* fill = fillRect.Get()) UiLayout::SetAnchorsAlong(*fill, direction, 0, n);
    // Both anchors sit at the same point, so the handle's length along the slider comes from its
    // sizeDelta alone.
    if (UIRect* handle = handleRect.Get()) UiLayout::SetAnchorsAlong(*handle, direction, n, n);
}

void UISlider::Describe(TypeInfo<UISlider>& t) {
    t.base<Behaviour>()
        .field("minValue", &UISlider::minValue)
        .field("maxValue", &UISlider::maxValue)
        .field("wholeNumbers", &UISlider::wholeNumbers)
        .field("interactable", &UISlider::interactable)
        .field("direction", &UISlider::direction)
        .field("fillRect", &UISlider::fillRect)
        .field("handleRect", &UISlider::handleRect)
        .field("onValueChanged", &UISlider::onValueChanged)
        .property("value", &UISlider::Value, &UISlider::SetValueWithoutNotify)
        .method("SetValue", &UISlider::SetValue);
}
HG_REGISTER_TYPE(UISlider)

}  // namespace hg
