#pragma once
// Joystick: the on-screen stick. A finger pressed on it and dragged moves the knob
// up to `movementRange` canvas units from the stick's pivot; the offset over the
// range, limited to the unit circle, feeds the two input axes (right and up positive).
// Releasing the finger, or disabling the stick, returns both to 0.
#include <optional>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIRect.h"

namespace hg {

class Joystick final : public Behaviour, public PointerDownHandler, public DragHandler, public PointerUpHandler {
public:
    float movementRange = 100;  // canvas units
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";
    Ref<UIRect> knob;           // optional, a child of the stick: shown at the finger

    Vec2 Value() const { return value; }  // x right, y up, length <= 1

    void OnCreate() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    bool UseDragThreshold() const override { return false; }

    static void Describe(TypeInfo<Joystick>& t);

private:
    void MoveTo(Vec2 screenPoint);
    void Release();
    std::optional<int> heldBy;
    Vec2 value{0};
    Vec2 knobRest{0};
};

}  // namespace hg
