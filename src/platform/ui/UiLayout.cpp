/*
 * Works out where UI elements lie on the screen. A placement is a rectangle in its own units plus
 * an affine map to screen pixels. It is found by climbing to the outermost canvas, or to the
 * screen if there is none, and applying PlaceChild from there down to the element. A safe area or
 * backdrop swaps the parent's rectangle for another before the child is anchored. Helpers at the
 * end turn a pointer into a fraction of a track, and fractions back into anchors.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIBackdrop.h"
#include "platform/ui/UISafeArea.h"

namespace hg {

Affine2 Affine2::Inverse() const {
    float det = x.x * y.y - y.x * x.y;
    // A rectangle scaled to zero along an axis has no inverse; the all-zero map avoids the
    // division and sends each point to (0, 0).
    if (det == 0) return {Vec2(0), Vec2(0), Vec2(0)};
    Affine2 inv;
    inv.x = Vec2(y.y, -x.y) / det;
    inv.y = Vec2(-y.x, x.x) / det;
    // Undoes the shift in the inverted axes: for a scale of 2 and a shift of (10, 0) the inverse
    // scales by 0.5 and shifts by (-5, 0).
    inv.t = -(inv.x * t.x + inv.y * t.y);
    return inv;
}

std::array<Vec2, 4> UiPlacement::Corners() const {
    return {toScreen.Apply(min), toScreen.Apply(Vec2(min.x + size.x, min.y)), toScreen.Apply(min + size),
            toScreen.Apply(Vec2(min.x, min.y + size.y))};
}

ScreenRect UiPlacement::TurnedBounds() const {
    auto c = Corners();
    Vec2 lo = c[0], hi = c[0];
    for (const Vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool UiPlacement::Contains(Vec2 screenPoint) const {
    // Tested in the rectangle's own units, so turned and scaled elements need no special case. The
    // far edges are excluded, so a point on the edge shared by two neighbours belongs to one of
    // them.
    Vec2 local = toScreen.Inverse().Apply(screenPoint);
    Vec2 max = min + size;
    return local.x >= min.x && local.y >= min.y && local.x < max.x && local.y < max.y;
}

namespace UiLayout {

namespace {

UiPlacement ScreenPlacement() { return {Affine2{}, Vec2(0), Input::ScreenSize()}; }

// The placement of `object` below `top`, whose placement is `base`.
UiPlacement PlaceBelow(const SceneObject& object, const SceneObject* top, const UiPlacement& base) {
    const SceneObject* parent = object.Parent();
    // Recurses up to `top` and places on the way back, so `object` must lie below `top`; otherwise
    // the climb would run past the root.
    UiPlacement parentPlacement = parent == top ? base : PlaceBelow(*parent, top, base);
    return PlaceChild(parentPlacement, object, object.Get<UIRect>(), object.Get<UISafeArea>(),
                      object.Get<UIBackdrop>());
}

// What a safe area keeps clear of: the banners up now (with avoidAds) and the room
// kept for its screen's own. Reused: the layout asks for it every frame.
const std::vector<Display::Area>& HeldAreas(const Display::Area& safe, const UISafeArea& rule) {
    // One list serves all calls, so the returned reference holds its contents until the next call
    // clears it.
    static std::vector<Display::Area> held;
    held.clear();
    if (rule.avoidAds) held = Display::Reserved();
    const float dp = Display::Density();
    if (rule.roomTop.x > 0 && rule.roomTop.y > 0) {
        const Vec2 size = rule.roomTop * dp;
        // Centred along the top edge of the safe area; the room is given in dp and turned into
        // pixels by the density.
        held.push_back({Vec2(safe.position.x + (safe.size.x - size.x) / 2, safe.position.y), size});
    }
    if (rule.roomTopRight.x > 0 && rule.roomTopRight.y > 0) {
        const Vec2 size = rule.roomTopRight * dp;
        held.push_back({Vec2(safe.position.x + safe.size.x - size.x, safe.position.y), size});
    }
    return held;
}

// The rectangle a child with a layout rule anchors in, in place of its parent's, and
// the scale that fits it there.
UiPlacement RuledFrame(const UiPlacement& parent, const SceneObject& child, const UISafeArea* safeArea,
                       const UIBackdrop* backdrop, float& fit) {
    // A backdrop wins over a safe area on the same object, and leaves `fit` as it was.
    if (backdrop) {
        const Canvas* canvas = RootCanvasOf(child);
        return canvas ? CanvasPlacement(*canvas) : ScreenPlacement();
    }
    Display::Area area = Display::SafeArea();
    if (safeArea->avoidAds || safeArea->roomTop.x > 0 || safeArea->roomTopRight.x > 0) {
        area = LargestFreeArea(area, HeldAreas(area, *safeArea));
    }
    const Affine2 toParent = parent.toScreen.Inverse();
    const Vec2 a = toParent.Apply(area.position), b = toParent.Apply(area.position + area.size);
    // The two corners can change order when the parent's map mirrors or turns, so the minimum and
    // the absolute difference are taken.
    UiPlacement frame{parent.toScreen, glm::min(a, b), glm::abs(b - a)};
    const Vec2 wanted = safeArea->fitSize;
    // The tighter axis decides: a frame of 600 x 450 and a wanted 800 x 500 give 0.75 and 0.9, so
    // 0.75 is used. As `fit` comes in as 1, the element is not enlarged.
    if (wanted.x > 0) fit = std::min(fit, frame.size.x / wanted.x);
    if (wanted.y > 0) fit = std::min(fit, frame.size.y / wanted.y);
    return frame;
}

}  // namespace

UiPlacement CanvasPlacement(const Canvas& canvas) {
    float s = canvas.ScaleFactor();
    UiPlacement p;
    p.toScreen.x = Vec2(s, 0);
    p.toScreen.y = Vec2(0, s);
    // The size is in canvas units: at a scale of 2, a 1080 x 1920 screen is 540 x 960.
    p.size = Input::ScreenSize() / s;
    return p;
}

UiPlacement PlaceChild(const UiPlacement& given, const SceneObject& child, const UIRect* rect,
                       const UISafeArea* safeArea, const UIBackdrop* backdrop) {
    if (!safeArea && !backdrop) return PlaceChild(given, child, rect);
    float fit = 1;
    const UiPlacement parent = RuledFrame(given, child, safeArea, backdrop, fit);
    return PlaceScaled(parent, child, rect, std::max(fit, 0.0f));
}

void TurnAxes(Quat q, Vec3 scale, Affine2& local) {
    // The turn of the local x axis about the screen's normal; y grows downward on the
    // screen, so a positive turn goes counter-clockwise there.
    Vec3 axis = Math::RotateVector(q, Vec3(1, 0, 0));
    float angle = std::atan2(axis.y, axis.x);
    float c = std::cos(angle), s = std::sin(angle);
    // At 90 degrees and scale 1, local x becomes (0, -1), up on the screen, and local y becomes
    // (1, 0), to the right.
    local.x = Vec2(c, -s) * scale.x;
    local.y = Vec2(s, c) * scale.y;
}

Display::Area LargestFreeArea(const Display::Area& area, const std::vector<Display::Area>& held) {
    // Each held area splits every candidate it overlaps into the strips around it; the
    // candidates stay few, as a screen holds one or two banners.
    constexpr size_t kMostCandidates = 64;
    std::array<Display::Area, kMostCandidates> candidates{area};
    std::array<Display::Area, kMostCandidates> next{};
    size_t count = 1;
    for (const Display::Area& h : held) {
        size_t kept = 0;
        const auto keep = [&](Vec2 from, Vec2 to) {
            // Drops strips without width or height, which arise where the held area touches or
            // passes the candidate's edge.
            if (to.x - from.x > 0 && to.y - from.y > 0 && kept < kMostCandidates) next[kept++] = {from, to - from};
        };
        for (size_t i = 0; i < count; ++i) {
            const Display::Area& c = candidates[i];
            const Vec2 lo = c.position, hi = c.position + c.size;
            if (!c.Overlaps(h)) {
                keep(lo, hi);
                continue;
            }
            const Vec2 hlo = h.position, hhi = h.position + h.size;
            // The left, right, upper and lower strips each span the candidate fully and may
            // overlap. For a 100 x 50 area with 40 x 10 held at (30, 0), they are 30 x 50, 30 x
            // 50, nothing and 100 x 40; the last is the largest.
            keep(lo, Vec2(hlo.x, hi.y));
            keep(Vec2(hhi.x, lo.y), hi);
            keep(lo, Vec2(hi.x, hlo.y));
            keep(Vec2(lo.x, hhi.y), hi);
        }
        candidates = next;
        count = kept;
    }
    // Stays at zero size if the held areas cover everything.
    Display::Area best{area.position, Vec2(0)};
    for (size_t i = 0; i < count; ++i) {
        if (candidates[i].size.x * candidates[i].size.y > best.size.x * best.size.y) best = candidates[i];
    }
    return best;
}

const Canvas* RootCanvasOf(const SceneObject& object) {
    const Canvas* root = nullptr;
    for (const SceneObject* o = &object; o; o = o->Parent()) {
        // The climb goes on after a match, so the outermost canvas wins and a nested one is placed
        // like an ordinary child.
        if (const Canvas* c = o->Get<Canvas>()) root = c;
    }
    return root;
}

UiPlacement PlacementOf(const SceneObject& object) {
    const Canvas* canvas = RootCanvasOf(object);
    if (!canvas) {
        return PlaceChild(object.Parent() ? PlacementOf(*object.Parent()) : ScreenPlacement(), object,
                          object.Get<UIRect>(), object.Get<UISafeArea>(), object.Get<UIBackdrop>());
    }
    const SceneObject& top = canvas->Owner();
    UiPlacement base = CanvasPlacement(*canvas);
    // A root canvas takes its placement from the screen and its scale factor, whatever its own
    // UIRect says.
    if (&object == &top) return base;
    return PlaceBelow(object, &top, base);
}

LocalFrame LocalFrameOf(const SceneObject& object, const UIRect& rect) {
    UiPlacement parent;
    const Canvas* canvas = RootCanvasOf(object);
    // A root canvas, like an object without a parent, is measured against the screen in pixels.
    if (object.Parent() && (!canvas || &canvas->Owner() != &object)) {
        parent = PlacementOf(*object.Parent());
    } else {
        parent = ScreenPlacement();
    }
    float fit = 1;
    const UISafeArea* safeArea = object.Get<UISafeArea>();
    const UIBackdrop* backdrop = object.Get<UIBackdrop>();
    if (safeArea || backdrop) parent = RuledFrame(parent, object, safeArea, backdrop, fit);
    Anchoring a = Anchor(parent, &rect);
    return {parent.min, parent.size, a.reference, a.size};
}

int AxisOf(UiDirection direction) {
    return direction == UiDirection::LeftToRight || direction == UiDirection::RightToLeft ? 0 : 1;
}

bool Reversed(UiDirection direction) {
    return direction == UiDirection::RightToLeft || direction == UiDirection::BottomToTop;
}

float FractionAlong(const UIRect& track, Vec2 screenPoint, UiDirection direction) {
    UiPlacement p = PlacementOf(track.Owner());
    Vec2 local = p.toScreen.Inverse().Apply(screenPoint);
    int axis = AxisOf(direction);
    if (p.size[axis] <= 0) return 0;
    // Not clamped: a pointer beyond the track gives less than 0 or more than 1, and the callers
    // limit it.
    float f = (local[axis] - p.min[axis]) / p.size[axis];
    return Reversed(direction) ? 1 - f : f;
}

void SetAnchorsAlong(UIRect& rect, UiDirection direction, float from, float to) {
    const int axis = AxisOf(direction);
    Vec2 anchorMin = rect.AnchorMin(), anchorMax = rect.AnchorMax();
    // A reversed direction mirrors the span and swaps its ends, so that the minimum stays the
    // smaller: 0 to 0.3 becomes 0.7 to 1. The other axis keeps its anchors.
    anchorMin[axis] = Reversed(direction) ? 1 - to : from;
    anchorMax[axis] = Reversed(direction) ? 1 - from : to;
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
}

}  // namespace UiLayout
}  // namespace hg
