/*
 * Reads and edits a UI element's rectangle. The anchors, pivot, size delta and clip flag are
 * stored here, and their setters announce a layout change when the value differs; the anchored
 * position lives in the transform as its local x and y. Size and the screen queries store nothing:
 * they ask UiLayout to work out the placement from the hierarchy at the moment of the call.
 */
#include "platform/ui/UIRect.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/internal/UiSystem.h"

namespace hg {

Vec2 UIRect::AnchoredPosition() const {
    Vec3 p = GetTransform().LocalPosition();
    return Vec2(p.x, p.y);
}

void UIRect::SetAnchoredPosition(Vec2 position) {
    Transform& t = GetTransform();
    // The local z is written back as it was, since the anchored position covers x and y alone.
    t.SetLocalPosition(Vec3(position.x, position.y, t.LocalPosition().z));
}

Vec2 UIRect::Size() const { return UiLayout::LocalFrameOf(Owner(), *this).size; }

namespace {

template <class T>
void SetLaidOut(T& field, T value) {
    // Setting an equal value returns early, so callers may set the same anchors each frame without
    // causing a new layout.
    if (field == value) return;
    field = value;
    UiLayoutChanged();
}

}  // namespace

void UIRect::SetAnchorMin(Vec2 anchor) { SetLaidOut(anchorMin, anchor); }
void UIRect::SetAnchorMax(Vec2 anchor) { SetLaidOut(anchorMax, anchor); }
void UIRect::SetPivot(Vec2 fraction) { SetLaidOut(pivot, fraction); }
void UIRect::SetSizeDelta(Vec2 delta) { SetLaidOut(sizeDelta, delta); }
void UIRect::SetClipChildren(bool clip) { SetLaidOut(clipChildren, clip); }

// Changes sizeDelta by what is missing and leaves the anchors alone: with sizeDelta 100 and a size
// of 300, asking for 250 gives 100 + 250 - 300 = 50.
void UIRect::SetSize(Vec2 size) { SetSizeDelta(sizeDelta + size - Size()); }

ScreenRect UIRect::ScreenBounds() const { return UiLayout::PlacementOf(Owner()).Bounds(); }

std::array<Vec2, 4> UIRect::ScreenCorners() const { return UiLayout::PlacementOf(Owner()).Corners(); }

bool UIRect::ContainsScreenPoint(Vec2 screenPoint) const {
    return UiLayout::PlacementOf(Owner()).Contains(screenPoint);
}

Vec2 UIRect::ScreenToLocal(Vec2 screenPoint) const {
    return UiLayout::PlacementOf(Owner()).toScreen.Inverse().Apply(screenPoint);
}

Vec2 UIRect::LocalToScreen(Vec2 localPoint) const {
    return UiLayout::PlacementOf(Owner()).toScreen.Apply(localPoint);
}

void UIRect::SetScreenPosition(Vec2 screenPoint) {
    const Canvas* canvas = UiLayout::RootCanvasOf(Owner());
    if (canvas && &canvas->Owner() == &Owner()) return;  // a root canvas always covers the screen
    const SceneObject* parent = Owner().Parent();
    Affine2 parentToScreen = parent ? UiLayout::PlacementOf(*parent).toScreen : Affine2{};
    // The anchored position counts from the anchor reference in the parent's units, so the pixel
    // is first mapped back through the parent.
    Vec2 inParent = parentToScreen.Inverse().Apply(screenPoint);
    SetAnchoredPosition(inParent - UiLayout::LocalFrameOf(Owner(), *this).anchorReference);
}

void UIRect::OnCreate() { UiPartsChanged(Owner()); }
void UIRect::OnDestroy() { UiPartsChanged(Owner()); }

void UIRect::Describe(TypeInfo<UIRect>& t) {
    t.base<Component>()
        .property("anchorMin", &UIRect::AnchorMin, &UIRect::SetAnchorMin)
        .property("anchorMax", &UIRect::AnchorMax, &UIRect::SetAnchorMax)
        .property("pivot", &UIRect::Pivot, &UIRect::SetPivot)
        .property("sizeDelta", &UIRect::SizeDelta, &UIRect::SetSizeDelta)
        .property("clipChildren", &UIRect::ClipChildren, &UIRect::SetClipChildren)
        .property("anchoredPosition", &UIRect::AnchoredPosition, &UIRect::SetAnchoredPosition);
}
HG_REGISTER_TYPE(UIRect)

}  // namespace hg
