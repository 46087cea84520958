/*
 * Turns one pointer's position into a knob position and two input axes. The first pointer to press
 * owns the stick through heldBy until Release, and both MoveTo and Release write the value, the
 * axes and the knob together so that they agree.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/UiLayout.h"

namespace hg {

void Joystick::OnCreate() {
    // Offsets are added to this resting place, so the knob need not start at zero.
    if (const UIRect* k = knob.Get()) knobRest = k->AnchoredPosition();
}

void Joystick::OnDisable() { Release(); }

void Joystick::OnPointerDown(const PointerEventData& data) {
    // A second finger is ignored; its drags and release fail the id checks below.
    if (heldBy) return;
    heldBy = data.pointerId;
    MoveTo(data.position);
}

void Joystick::OnDrag(const PointerEventData& data) {
    if (heldBy == data.pointerId) MoveTo(data.position);
}

void Joystick::OnPointerUp(const PointerEventData& data) {
    if (heldBy == data.pointerId) Release();
}

void Joystick::MoveTo(Vec2 screenPoint) {
    Vec2 local = UiLayout::PlacementOf(Owner()).toScreen.Inverse().Apply(screenPoint);
    // The lower bound avoids dividing by zero when the range is 0.
    Vec2 offset = local / std::max(movementRange, 1e-3f);
    float length = glm::length(offset);
    // With a range of 100, a local point of (150, 200) gives (1.5, 2), length 2.5, cut to (0.6,
    // 0.8): the value is (0.6, -0.8) and the knob moves by (60, 80).
    if (length > 1) offset /= length;
    value = Vec2(offset.x, -offset.y);  // the screen's y grows downward, the axis upward
    Input::SetStickAxis(horizontalAxis, value.x);
    Input::SetStickAxis(verticalAxis, value.y);
    if (UIRect* k = knob.Get()) k->SetAnchoredPosition(knobRest + offset * movementRange);
}

void Joystick::Release() {
    heldBy.reset();
    value = Vec2(0);
    Input::SetStickAxis(horizontalAxis, 0);
    Input::SetStickAxis(verticalAxis, 0);
    if (UIRect* k = knob.Get()) k->SetAnchoredPosition(knobRest);
}

void Joystick::Describe(TypeInfo<Joystick>& t) {
    t.base<Behaviour>()
        .field("movementRange", &Joystick::movementRange)
        .field("horizontalAxis", &Joystick::horizontalAxis)
        .field("verticalAxis", &Joystick::verticalAxis)
        .field("knob", &Joystick::knob);
}
HG_REGISTER_TYPE(Joystick)

}  // namespace hg
