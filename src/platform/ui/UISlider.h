#pragma once
// UISlider: a value between minValue and maxValue set by pressing or dragging along
// the slider. The fill rectangle's anchors and the handle's anchors follow the value
// along `direction`, inside the handle's (or the fill's) parent rectangle, which is
// also the track the pointer is measured against.
#include "platform/core/Behaviour.h"
#include "platform/core/EventList.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIRect.h"

namespace hg {

class UISlider final : public Behaviour, public PointerDownHandler, public DragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    UiDirection direction = UiDirection::LeftToRight;
    Ref<UIRect> fillRect;    // optional
    Ref<UIRect> handleRect;  // optional
    EventList onValueChanged;  // after every change of the value, by the pointer or by code

    float Value() const { return value; }
    // Clamped to [minValue, maxValue] (rounded with wholeNumbers); runs onValueChanged
    // when the value changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;  // 0..1
    bool IsInteractable() const;

    void OnCreate() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    bool UseDragThreshold() const override { return false; }

    static void Describe(TypeInfo<UISlider>& t);

private:
    void SetFromPointer(Vec2 screenPoint);
    void UpdateVisuals();
    float value = 0;
};

}  // namespace hg
