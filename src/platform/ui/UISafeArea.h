#pragma once
// UISafeArea: lays its element out inside the display's safe area (the screen less
// notches, rounded corners and system bars, platform/input/Display.h) instead of its
// parent's rectangle: its anchors, size and position count from that area. With
// `avoidAds` the area is the largest part of the safe area that no banner on the
// screen holds now, so nothing inside it is ever under an ad.
//
// With a `fitSize`, the element shrinks as a whole (never grows) so that a box of
// that size fits the area, keeping its proportions: a panel made for a roomy screen
// still fits a small one, or the space beside a banner.
//
// Place it on an element directly under its canvas (or under elements that fill the
// screen unscaled), so that its parent's units are the canvas's.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class UISafeArea final : public Component {
public:
    bool avoidAds = false;
    Vec2 roomTop{0};       // dp; 0 keeps no room
    Vec2 roomTopRight{0};  // dp
    Vec2 fitSize{0};       // canvas units; 0 along an axis fits nothing along it

    void OnCreate() override;
    void OnDestroy() override;

    static void Describe(TypeInfo<UISafeArea>& t);
};

}  // namespace hg
