/*
 * Moves a content rectangle under a viewport, either from drag events or from the values of bound
 * scroll bars. A drag notes where it began, then places the content by the distance from there,
 * brings it back inside the edges and writes the result to the bars. While no drag is on,
 * FollowScrollbars runs the other way and places the content from the bars. Both ways rest on
 * TravelOf, which measures the content against its parent's rectangle.
 */
#include "platform/ui/UIScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {
namespace {

// Canvas units; a smaller move is rounding.
constexpr float kStillMove = 1e-4f;

// The content's edge nearest the start (left, top) and how far it can travel, in the
// viewport's units.
struct Travel {
    Vec2 contentStart{0};
    Vec2 viewportStart{0};
    Vec2 range{0};  // content size minus viewport size; <= 0: nothing to scroll
};

Travel TravelOf(const UIRect& content) {
    UiLayout::LocalFrame f = UiLayout::LocalFrameOf(content.Owner(), content);
    Travel t;
    // The anchored position is where the pivot lies, so the part of the size before the pivot is
    // taken off to reach the left or top edge.
    t.contentStart = f.anchorReference + content.AnchoredPosition() - content.Pivot() * f.size;
    t.viewportStart = f.parentMin;
    t.range = f.size - f.parentSize;
    return t;
}

}  // namespace

const UIRect* UIScrollRect::ViewportRect() const {
    if (const UIRect* v = viewport.Get()) return v;
    return Get<UIRect>();
}

Vec2 UIScrollRect::NormalizedPosition() const {
    const UIRect* c = content.Get();
    if (!c) return Vec2(0);
    Travel t = TravelOf(*c);
    Vec2 n(0);
    for (int axis = 0; axis < 2; ++axis) {
        if (t.range[axis] > 0) {
            // With the viewport starting at -50, the content at -150 and a range of 200, this
            // gives 100 / 200 = 0.5. An axis with nothing to scroll keeps 0, which also avoids
            // dividing by zero.
            n[axis] = std::clamp((t.viewportStart[axis] - t.contentStart[axis]) / t.range[axis], 0.0f, 1.0f);
        }
    }
    return n;
}

void UIScrollRect::SetNormalizedPosition(Vec2 position) {
    SetNormalizedAxis(0, position.x);
    SetNormalizedAxis(1, position.y);
}

void UIScrollRect::SetNormalizedAxis(int axis, float position) {
    UIRect* c = content.Get();
    if (!c) return;
    Travel t = TravelOf(*c);
    if (t.range[axis] <= 0) return;
    // The content travels against the position: at 0 its start meets the viewport's start, and at
    // 1 it lies a full range before it, so that the far edges meet.
    float wantedStart = t.viewportStart[axis] - std::clamp(position, 0.0f, 1.0f) * t.range[axis];
    const float move = wantedStart - t.contentStart[axis];
    // Followed every frame: a content already in place is not moved, so the UI need not
    // lay out again.
    if (std::abs(move) < kStillMove) return;
    Vec2 anchored = c->AnchoredPosition();
    anchored[axis] += move;
    c->SetAnchoredPosition(anchored);
}

void UIScrollRect::OnEnable() {
    if (UiSystem* ui = UiSystem::Current()) ui->AddScrollRect(*this);
}

void UIScrollRect::OnBeginDrag(const PointerEventData& data) {
    const UIRect* v = ViewportRect();
    UIRect* c = content.Get();
    if (!v || !c) return;
    dragging = true;
    // From the press, so the content stays under the finger across the drag threshold.
    pointerStart = v->ScreenToLocal(data.pressPosition);
    // Later drag events add the whole distance to this start instead of adding small steps to one
    // another, so rounding does not build up.
    contentStart = c->AnchoredPosition();
}

void UIScrollRect::OnDrag(const PointerEventData& data) {
    const UIRect* v = ViewportRect();
    UIRect* c = content.Get();
    if (!dragging || !v || !c) return;
    Vec2 moved = v->ScreenToLocal(data.position) - pointerStart;
    Vec2 anchored = c->AnchoredPosition();
    Vec2 range = TravelOf(*c).range;  // content no larger than the viewport stays put
    if (horizontal && range.x > 0) anchored.x = contentStart.x + moved.x;
    if (vertical && range.y > 0) anchored.y = contentStart.y + moved.y;
    c->SetAnchoredPosition(anchored);
    // Kept inside the viewport's edges.
    Travel t = TravelOf(*c);
    for (int axis = 0; axis < 2; ++axis) {
        float reach = t.viewportStart[axis] - t.contentStart[axis];
        // A negative reach means a gap at the start edge, and one beyond the range a gap at the
        // far edge; either is closed by going to that end. Where the range is zero or less,
        // SetNormalizedAxis returns without moving anything.
        if (reach < 0 || reach > t.range[axis]) SetNormalizedAxis(axis, reach < 0 ? 0.0f : 1.0f);
    }
    // Read after the correction, so the bars receive the position the content really ended at.
    Vec2 n = NormalizedPosition();
    if (UIScrollbar* bar = horizontalScrollbar.Get(); bar && horizontal) bar->SetValue(n.x);
    if (UIScrollbar* bar = verticalScrollbar.Get(); bar && vertical) bar->SetValue(n.y);
    onDrag.Invoke();
}

void UIScrollRect::OnEndDrag(const PointerEventData&) { dragging = false; }

void UIScrollRect::FollowScrollbars() {
    UIRect* c = content.Get();
    // A bar with steps rounds the value it is given, so following it during a drag would pull the
    // content away from the finger.
    if (dragging || !c) return;
    const UIScrollbar* h = horizontal ? horizontalScrollbar.Get() : nullptr;
    const UIScrollbar* v = vertical ? verticalScrollbar.Get() : nullptr;
    if (h) SetNormalizedAxis(0, h->Value());
    if (v) SetNormalizedAxis(1, v->Value());
}

void UIScrollRect::Describe(TypeInfo<UIScrollRect>& t) {
    t.base<Behaviour>()
        .field("content", &UIScrollRect::content)
        .field("viewport", &UIScrollRect::viewport)
        .field("horizontal", &UIScrollRect::horizontal)
        .field("vertical", &UIScrollRect::vertical)
        .field("horizontalScrollbar", &UIScrollRect::horizontalScrollbar)
        .field("verticalScrollbar", &UIScrollRect::verticalScrollbar)
        .field("onDrag", &UIScrollRect::onDrag)
        .property("normalizedPosition", &UIScrollRect::NormalizedPosition, &UIScrollRect::SetNormalizedPosition);
}
HG_REGISTER_TYPE(UIScrollRect)

}  // namespace hg
