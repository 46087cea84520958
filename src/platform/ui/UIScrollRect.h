#pragma once
// UIScrollRect: content larger than its viewport, dragged by the finger and kept
// inside the viewport's edges. The content must be a child of the viewport (the
// viewport defaults to the scroll rect's own rectangle).
//
// Normalized position 0..1 per axis: 0 shows the content's left (top) edge, 1 its
// right (bottom) edge. Bound scroll bars carry it both ways: while dragging the
// content sets their values; otherwise the content follows their values each frame.
#include "platform/core/Behaviour.h"
#include "platform/core/EventList.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIScrollbar.h"

namespace hg {

class UIScrollRect final : public Behaviour,
                           public BeginDragHandler,
                           public DragHandler,
                           public EndDragHandler {
public:
    Ref<UIRect> content;
    Ref<UIRect> viewport;  // empty: this object's rectangle
    bool horizontal = true;
    bool vertical = true;
    Ref<UIScrollbar> horizontalScrollbar;
    Ref<UIScrollbar> verticalScrollbar;
    EventList onDrag;  // after the content moved with each drag event

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);  // clamped to 0..1
    bool IsDragging() const { return dragging; }

    void OnEnable() override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    // The UI module calls this before each layout: the content follows the bars.
    void FollowScrollbars();

    static void Describe(TypeInfo<UIScrollRect>& t);

private:
    const UIRect* ViewportRect() const;
    void SetNormalizedAxis(int axis, float position);
    bool dragging = false;
    Vec2 pointerStart{0};  // in the viewport's units
    Vec2 contentStart{0};
};

}  // namespace hg
