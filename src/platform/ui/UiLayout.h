#pragma once
// Placement arithmetic shared by the UI module's sources (not for use outside it).
#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Display.h"
#include "platform/ui/UIRect.h"

namespace hg {

class Canvas;
class UIBackdrop;
class UISafeArea;

// A 2D affine map: p -> x * p.x + y * p.y + t.
struct Affine2 {
    Vec2 x{1, 0};
    Vec2 y{0, 1};
    Vec2 t{0};

    Vec2 Apply(Vec2 p) const { return x * p.x + y * p.y + t; }
    Vec2 ApplyVector(Vec2 v) const { return x * v.x + y * v.y; }
    // This map after `inner`: p -> this(inner(p)).
    Affine2 After(const Affine2& inner) const { return {ApplyVector(inner.x), ApplyVector(inner.y), Apply(inner.t)}; }
    Affine2 Inverse() const;
    bool AxisAligned() const { return x.y == 0 && y.x == 0; }
};

// Where a rectangle is: its own units map to the screen by `toScreen`; in its own
// units it spans [min, min + size] (the pivot is the origin).
struct UiPlacement {
    Affine2 toScreen;
    Vec2 min{0};
    Vec2 size{0};

    std::array<Vec2, 4> Corners() const;
    // Inline, as the layout asks it of every rectangle every frame.
    ScreenRect Bounds() const {
        if (!toScreen.AxisAligned()) return TurnedBounds();
        const Vec2 a = toScreen.Apply(min);
        const Vec2 b = toScreen.Apply(min + size);
        const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
    }
    ScreenRect TurnedBounds() const;  // Bounds of a rectangle not aligned with the screen
    bool Contains(Vec2 screenPoint) const;
};

namespace UiLayout {

// The canvas's own rectangle: the whole screen, in canvas units from its top-left.
UiPlacement CanvasPlacement(const Canvas& canvas);

// Where a rectangle lies in its parent's units, from its anchors.
struct Anchoring {
    Vec2 boxMin{0};
    Vec2 span{0};
    Vec2 pivot{0.5f};
    Vec2 size{0};
    Vec2 reference{0};  // where anchored position (0, 0) puts the pivot
};
inline Anchoring Anchor(const UiPlacement& parent, const UIRect* rect) {
    Vec2 anchorMin(0), anchorMax(1), sizeDelta(0);
    Anchoring a;
    if (rect) {
        anchorMin = rect->AnchorMin();
        anchorMax = rect->AnchorMax();
        a.pivot = rect->Pivot();
        sizeDelta = rect->SizeDelta();
    }
    a.boxMin = parent.min + anchorMin * parent.size;
    a.span = (anchorMax - anchorMin) * parent.size;
    a.size = a.span + sizeDelta;
    a.reference = a.boxMin + a.span * a.pivot;
    return a;
}

// Sets `local`'s axes for an element turned by `q` and scaled by `scale`.
void TurnAxes(Quat q, Vec3 scale, Affine2& local);

// A child's placement with its transform's scale times `fit`. Inline, as the layout
// places every rectangle of every canvas with it every frame.
inline UiPlacement PlaceScaled(const UiPlacement& parent, const SceneObject& child, const UIRect* rect, float fit) {
    const Anchoring a = Anchor(parent, rect);
    const Transform& t = child.GetTransform();
    const Vec3 position = t.LocalPosition();
    const Vec3 scale = t.LocalScale() * fit;
    const Quat q = t.LocalRotation();
    Affine2 local;
    if (q.x == 0 && q.y == 0 && q.z == 0) {
        local.x = Vec2(scale.x, 0);
        local.y = Vec2(0, scale.y);
    } else {
        TurnAxes(q, scale, local);
    }
    local.t = a.reference + Vec2(position.x, position.y);
    return {parent.toScreen.After(local), -a.pivot * a.size, a.size};
}

// A child's placement inside its parent's, from its UIRect (or filling the parent
// when it has none) and its transform. A UISafeArea or a UIBackdrop on the child
// replaces the parent's rectangle it anchors in.
inline UiPlacement PlaceChild(const UiPlacement& parent, const SceneObject& child, const UIRect* rect) {
    return PlaceScaled(parent, child, rect, 1);
}
UiPlacement PlaceChild(const UiPlacement& parent, const SceneObject& child, const UIRect* rect,
                       const UISafeArea* safeArea, const UIBackdrop* backdrop);
// The largest part of `area` that none of `held` overlaps (screen pixels).
Display::Area LargestFreeArea(const Display::Area& area, const std::vector<Display::Area>& held);
// The placement of any object from its root canvas down (or from the screen, one
// unit per pixel, when it is under no canvas).
UiPlacement PlacementOf(const SceneObject& object);
// The topmost enabled canvas at or above `object`, or nullptr.
const Canvas* RootCanvasOf(const SceneObject& object);
// The placement `object` has in its parent's units: its parent's local rectangle and
// its own origin there (for code that moves children, like scroll content).
struct LocalFrame {
    Vec2 parentMin{0};
    Vec2 parentSize{0};
    Vec2 anchorReference{0};  // where anchored position (0, 0) puts the pivot
    Vec2 size{0};
};
LocalFrame LocalFrameOf(const SceneObject& object, const UIRect& rect);

// Along a slider's or scroll bar's direction: which coordinate (0 x, 1 y) and
// whether it runs against that coordinate.
int AxisOf(UiDirection direction);
bool Reversed(UiDirection direction);
// Where a screen point lies along `track` in `direction`, 0 at its start and 1 at
// its end (not clamped).
float FractionAlong(const UIRect& track, Vec2 screenPoint, UiDirection direction);
// Sets `rect`'s anchors along the direction's axis to [from, to], measured in the
// direction (so a reversed direction counts from the far edge).
void SetAnchorsAlong(UIRect& rect, UiDirection direction, float from, float to);

}  // namespace UiLayout
}  // namespace hg
