#pragma once
// Pointer events of the UI event system. A behaviour takes an event by implementing
// its handler; the event system calls live handlers only.
//
// Who gets what, for each pointer:
// - down: the first object, from the one hit upward, that handles it (the press);
// - up: the press, when the pointer is released wherever it is;
// - tap: the press, when released over that same object and no drag took it over;
// - enter/exit: each object from the one under the pointer upward, as it comes and goes;
// - begin-drag/drag/end-drag: the first object from the one hit upward that handles
//   drag, once the pointer has moved past the drag threshold (see EventSystem);
//   when that object is not the press, the press gets its up at once and no tap;
// - drop: at release, the first object from the one under the pointer upward that
//   handles it, before the dragged object's end-drag.
#include "platform/core/Math.h"

namespace hg {

class SceneObject;

// Pointers are valid for the duration of the call only.
struct PointerEventData {
    int pointerId = 0;
    Vec2 position{0};       // screen pixels
    Vec2 delta{0};          // since the pointer's previous event, pixels
    Vec2 pressPosition{0};  // where the press began
    SceneObject* hit = nullptr;      // the topmost UI object under the pointer, or null
    SceneObject* pressed = nullptr;  // the object that took the press, or null
    SceneObject* dragged = nullptr;  // the object the drag went to, or null
    bool dragging = false;
};

class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

class TapHandler {
public:
    virtual ~TapHandler() = default;
    virtual void OnTap(const PointerEventData& data) = 0;
};

class PointerEnterHandler {
public:
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& data) = 0;
};

class PointerExitHandler {
public:
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(const PointerEventData& data) = 0;
};

class BeginDragHandler {
public:
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

// The object that handles drag is the one a drag goes to.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
    // False: dragging starts with the first movement (sticks, sliders).
    virtual bool UseDragThreshold() const { return true; }
};

class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

class DropHandler {
public:
    virtual ~DropHandler() = default;
    virtual void OnDrop(const PointerEventData& data) = 0;
};

}  // namespace hg
