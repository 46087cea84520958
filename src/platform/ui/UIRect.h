#pragma once
// UIRect: the rectangle of a UI element, placed inside its parent's rectangle.
//
// Units: canvas units inside a canvas (the canvas maps them to pixels, see Canvas),
// pixels on the screen. In both, y grows downward: anchor (0, 0) is the parent's
// top-left corner and (1, 1) its bottom-right; pivot (0, 0) is this rectangle's
// top-left corner and (0.5, 0.5) its centre.
//
// The element's transform is its placement: its local x, y is the anchored position
// (the pivot's offset from the anchor reference point), its local scale x, y scales
// the rectangle about the pivot, and its rotation about z turns it (positive turns
// counter-clockwise on the screen). Position, scale and rotation tweens therefore
// work on UI elements as on any object.
//
// An object under a canvas without a UIRect fills its parent's rectangle. Draw order
// is hierarchy order: later siblings and children are drawn over earlier ones.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

// A rectangle on the screen in pixels; (x, y) is its top-left corner.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    Vec2 Center() const { return Vec2(x + width * 0.5f, y + height * 0.5f); }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Which way a slider or scroll bar grows.
enum class UiDirection { LeftToRight = 0, RightToLeft = 1, TopToBottom = 2, BottomToTop = 3 };

class UIRect final : public Component {
public:
    // Set through these, so that the UI lays out again when one changes.
    Vec2 AnchorMin() const { return anchorMin; }  // fractions of the parent's rectangle
    void SetAnchorMin(Vec2 anchor);
    Vec2 AnchorMax() const { return anchorMax; }
    void SetAnchorMax(Vec2 anchor);
    Vec2 Pivot() const { return pivot; }  // fraction of this rectangle
    void SetPivot(Vec2 fraction);
    Vec2 SizeDelta() const { return sizeDelta; }  // canvas units added to the span between the anchors
    void SetSizeDelta(Vec2 delta);
    bool ClipChildren() const { return clipChildren; }  // descendants are drawn and hit only inside this rectangle
    void SetClipChildren(bool clip);

    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 position);
    // The size in canvas units, from the anchors, the parent's size and sizeDelta.
    Vec2 Size() const;
    // Sets sizeDelta so that the rectangle gets `size` with its current anchors.
    void SetSize(Vec2 size);

    // Where the element is on the screen now, from the current hierarchy and screen size.
    ScreenRect ScreenBounds() const;             // axis-aligned bounds
    std::array<Vec2, 4> ScreenCorners() const;   // top-left, top-right, bottom-right, bottom-left
    bool ContainsScreenPoint(Vec2 screenPoint) const;
    // Between screen pixels and this rectangle's own units (origin at the pivot).
    Vec2 ScreenToLocal(Vec2 screenPoint) const;
    Vec2 LocalToScreen(Vec2 localPoint) const;
    // Moves the element so that its pivot lies on `screenPoint`.
    void SetScreenPosition(Vec2 screenPoint);

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<UIRect>& t);

private:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100};
    bool clipChildren = false;
};

HG_ENUM_NAMES(UiDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"TopToBottom", 2}, {"BottomToTop", 3})

}  // namespace hg
