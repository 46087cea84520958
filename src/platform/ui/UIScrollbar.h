#pragma once
// UIScrollbar: a scroll position 0..1 shown by a handle that fills `size` of the track
// (the handle's parent rectangle). Pressing or dragging moves the handle's centre to
// the pointer. With numberOfSteps >= 2 the value snaps to that many evenly spaced
// positions.
#include "platform/core/Behaviour.h"
#include "platform/core/EventList.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIRect.h"

namespace hg {

class UIScrollbar final : public Behaviour, public PointerDownHandler, public DragHandler {
public:
    int numberOfSteps = 0;  // 0: continuous
    bool interactable = true;
    UiDirection direction = UiDirection::LeftToRight;
    Ref<UIRect> handleRect;    // optional
    EventList onValueChanged;  // after every change of the value, by the pointer or by code

    float Value() const { return value; }
    void SetValue(float v);  // clamped to 0..1 and snapped to the steps
    void SetValueWithoutNotify(float v);
    float Size() const { return size; }
    void SetSize(float s);   // 0..1 of the track
    bool IsInteractable() const;

    void OnCreate() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    bool UseDragThreshold() const override { return false; }

    static void Describe(TypeInfo<UIScrollbar>& t);

private:
    void SetFromPointer(Vec2 screenPoint);
    void UpdateVisuals();
    float value = 0;
    float size = 0.2f;
};

}  // namespace hg
