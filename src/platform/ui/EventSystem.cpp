/*
 * Routes pointer events to handler components. Dispatch finds the pointer's track, brings the
 * layout up to date, hit tests the point and then acts by phase. The track carries the press
 * target, the drag target and the hovered chain from one event to the next, so moves and the
 * release reach the objects chosen at the press, wherever the pointer is by then. FindHandler
 * picks the nearest object upward with a live handler, and Execute calls the live handlers on it.
 */
#include "platform/ui/EventSystem.h"

#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {
namespace {

std::function<void(Vec2)>& UnhandledTap() {
    static std::function<void(Vec2)> handler;
    return handler;
}

float dragThreshold = 10;

template <class H>
bool IsLiveHandler(H* h) {
    // Handler interfaces are separate from Behaviour, so this casts across to the component's
    // other base; a handler that is not a Behaviour counts as not live.
    auto* b = dynamic_cast<Behaviour*>(h);
    return b && b->IsActiveAndEnabled();
}

template <class H>
bool Handles(const SceneObject& object) {
    for (H* h : object.GetAll<H>()) {
        if (IsLiveHandler(h)) return true;
    }
    return false;
}

// The first object from `start` upward with a live H, or nullptr.
template <class H>
SceneObject* FindHandler(SceneObject* start) {
    for (SceneObject* o = start; o; o = o->Parent()) {
        if (Handles<H>(*o)) return o;
    }
    return nullptr;
}

// Calls every live H on `object`; each is checked again just before its call, since
// an earlier one may have switched it off.
template <class H, class Call>
void Execute(SceneObject* object, Call call) {
    if (!object || !object->ActiveInHierarchy()) return;
    for (H* h : object->GetAll<H>()) {
        if (IsLiveHandler(h)) call(*h);
    }
}

// The first live DragHandler decides for the whole object; with none, the threshold applies.
bool UsesDragThreshold(const SceneObject& object) {
    for (DragHandler* h : object.GetAll<DragHandler>()) {
        if (IsLiveHandler(h)) return h->UseDragThreshold();
    }
    return true;
}

float Distance(Vec2 a, Vec2 b) { return glm::length(a - b); }

}  // namespace

// The result points into the pointers vector, so adding or erasing a track can invalidate it.
UiPointerTrack* UiSystem::Track(int pointerId, bool create) {
    for (UiPointerTrack& t : pointers) {
        if (t.id == pointerId) return &t;
    }
    if (!create) return nullptr;
    pointers.push_back({});
    pointers.back().id = pointerId;
    return &pointers.back();
}

void UiSystem::UpdateHover(UiPointerTrack& track, SceneObject* hit, const PointerEventData& data) {
    // The same innermost object means the chain is taken as unchanged. A null hit must go on: a
    // front Ref that now gives nullptr would equal it, and the old chain would never be cleared.
    if (!track.hovered.empty() && track.hovered.front().Get() == hit && hit) return;
    std::vector<Ref<SceneObject>> now;
    for (SceneObject* o = hit; o; o = o->Parent()) now.emplace_back(o);
    auto contains = [](const std::vector<Ref<SceneObject>>& list, const Ref<SceneObject>& r) {
        return std::find(list.begin(), list.end(), r) != list.end();
    };
    // The new chain is stored before any handler runs. Only the difference is told: going from
    // child B to child C of the same parent A, B hears exit, then C hears enter, and A hears
    // nothing.
    std::vector<Ref<SceneObject>> before = std::exchange(track.hovered, now);
    for (const Ref<SceneObject>& old : before) {
        if (contains(now, old)) continue;
        Execute<PointerExitHandler>(old.Get(), [&](PointerExitHandler& h) { h.OnPointerExit(data); });
    }
    for (const Ref<SceneObject>& o : now) {
        if (contains(before, o)) continue;
        Execute<PointerEnterHandler>(o.Get(), [&](PointerEnterHandler& h) { h.OnPointerEnter(data); });
    }
}

void UiSystem::Dispatch(const PointerEvent& event) {
    // Only these phases may create a track; a move or release of an unknown pointer is dropped.
    const bool opens = event.phase == PointerPhase::Began || event.phase == PointerPhase::Hover;
    UiPointerTrack* found = Track(event.id, opens);
    if (!found) return;
    UiPointerTrack& track = *found;
    // The hit test needs current rectangles, so pending layout changes are applied first.
    LayOutIfChanged();
    SceneObject* hit = HitTest(event.position);

    PointerEventData data;
    data.pointerId = event.id;
    data.position = event.position;
    data.delta = event.position - track.position;
    data.hit = hit;
    track.position = event.position;

    switch (event.phase) {
        case PointerPhase::Hover:
            // While the pointer is down, hovering is followed by the Moved phase instead.
            if (!track.down) UpdateHover(track, hit, data);
            break;

        case PointerPhase::Began: {
            // A second Began without an Ended is ignored, which keeps the targets of the first
            // press.
            if (track.down) break;
            track.down = true;
            track.pressPosition = event.position;
            track.pressHitUi = hit != nullptr;
            track.dragging = false;
            track.eligibleForTap = true;
            // The track's previous position is either its initial value or from before the press,
            // so the difference taken above is not a drag movement.
            data.delta = Vec2(0);
            data.pressPosition = event.position;
            UpdateHover(track, hit, data);

            // A PointerDownHandler takes the press even if a TapHandler lies nearer. Without one,
            // the nearest TapHandler is remembered as the press target but hears nothing yet.
            SceneObject* pressed = FindHandler<PointerDownHandler>(hit);
            if (pressed) {
                data.pressed = pressed;
                Execute<PointerDownHandler>(pressed, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
            } else {
                pressed = FindHandler<TapHandler>(hit);
            }
            track.press = Ref<SceneObject>(pressed);
            SceneObject* drag = FindHandler<DragHandler>(hit);
            track.drag = Ref<SceneObject>(drag);
            track.useDragThreshold = !drag || UsesDragThreshold(*drag);
            break;
        }

        case PointerPhase::Moved: {
            if (!track.down) break;
            data.pressPosition = track.pressPosition;
            data.pressed = track.press.Get();
            UpdateHover(track, hit, data);
            SceneObject* drag = track.drag.Get();
            // With a threshold of 10, a move of (6, 8) from the press measures exactly 10 and
            // starts the drag. The distance is taken from the press position, so small steps add
            // up.
            if (drag && !track.dragging &&
                (!track.useDragThreshold || Distance(event.position, track.pressPosition) >= dragThreshold)) {
                track.dragging = true;
                data.dragging = true;
                data.dragged = drag;
                Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
                // The drag takes the pointer over: the press ends here and will not tap.
                SceneObject* press = track.press.Get();
                // An object that is both press and drag target keeps its press: it hears
                // OnPointerUp at the release and can still tap if the pointer ends over it.
                if (press && press != drag) {
                    Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
                    track.press.Reset();
                    track.eligibleForTap = false;
                    data.pressed = nullptr;
                }
            }
            // The Ref is read again because the handlers just called may have removed the object.
            // The move that starts a drag also gets here, so OnBeginDrag is followed by OnDrag in
            // the same event.
            if (track.dragging && (drag = track.drag.Get())) {
                data.dragging = true;
                data.dragged = drag;
                Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
            }
            break;
        }

        case PointerPhase::Ended: {
            if (!track.down) break;
            data.pressPosition = track.pressPosition;
            data.dragging = track.dragging;
            data.dragged = track.drag.Get();
            SceneObject* press = track.press.Get();
            data.pressed = press;
            if (press) {
                Execute<PointerUpHandler>(press, [&](PointerUpHandler& h) { h.OnPointerUp(data); });
            }
            // The nearest TapHandler under the release must be the press target itself. If a child
            // without a TapHandler took the press, its parent's TapHandler does not tap.
            if (press && track.eligibleForTap && FindHandler<TapHandler>(hit) == press) {
                Execute<TapHandler>(press, [&](TapHandler& h) { h.OnTap(data); });
            } else if (!track.pressHitUi && !track.dragging &&
                       Distance(event.position, track.pressPosition) < dragThreshold && UnhandledTap()) {
                UnhandledTap()(track.pressPosition);
            }
            if (track.dragging) {
                // What lies under the pointer takes the drop before the dragged object hears the drag end.
                if (SceneObject* target = FindHandler<DropHandler>(hit)) {
                    Execute<DropHandler>(target, [&](DropHandler& h) { h.OnDrop(data); });
                }
                // Read again, since OnDrop may have removed the dragged object.
                if (SceneObject* drag = track.drag.Get()) {
                    Execute<EndDragHandler>(drag, [&](EndDragHandler& h) { h.OnEndDrag(data); });
                }
            }
            track.down = false;
            track.dragging = false;
            track.press.Reset();
            track.drag.Reset();
            // The mouse outlives its button, so it keeps its track and hovers over what lies
            // beneath it.
            if (event.id == Input::kMousePointer) {
                UpdateHover(track, hit, data);
            } else {
                UpdateHover(track, nullptr, data);  // a lifted finger leaves everything
                // Erasing invalidates track, so nothing may use it after this.
                std::erase_if(pointers, [id = event.id](const UiPointerTrack& t) { return t.id == id; });
            }
            break;
        }

        case PointerPhase::Held:
            break;
    }
}

namespace EventSystem {

SceneObject* Raycast(Vec2 screenPoint) {
    UiSystem* ui = UiSystem::Current();
    return ui ? ui->Raycast(screenPoint) : nullptr;
}

void SetUnhandledTapHandler(std::function<void(Vec2)> handler) { UnhandledTap() = std::move(handler); }

// Negative values and NaN become 0. At 0 the next move starts a drag, and the unhandled tap, which
// needs a distance below the threshold, no longer fires.
void SetDragThreshold(float pixels) { dragThreshold = pixels > 0 ? pixels : 0; }
float DragThreshold() { return dragThreshold; }

}  // namespace EventSystem
}  // namespace hg
