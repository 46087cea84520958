/*
 * Checks the geometry of the UI: how a canvas turns screen size into a scale, how anchors, pivot,
 * size and position place a rectangle, and how parents scale, turn and clip their children. Layout
 * values are in canvas units, while ScreenBounds and Raycast work in screen pixels with y pointing
 * down. The tests run no frames: they change a property and ask again at once. The screen size is
 * shared state, so the test that changes it puts it back.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "platform/ui/EventSystem.h"

namespace hg::test {
namespace {

// Compares each side with a small tolerance, since scaling and turning leave rounding errors.
void ExpectRect(const ScreenRect& r, ScreenRect expected) {
    EXPECT_NEAR(r.x, expected.x, 1e-3f);
    EXPECT_NEAR(r.y, expected.y, 1e-3f);
    EXPECT_NEAR(r.width, expected.width, 1e-3f);
    EXPECT_NEAR(r.height, expected.height, 1e-3f);
}

TEST(Canvas, ScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // With a match of 0 the width ratio counts, with 1 the height ratio. Between them the ratios
    // blend by powers, not by a plain average: 2048 x 576 gives ratios 2 and 1, and a match of 0.5
    // gives sqrt(2 x 1) = 1.41421 rather than 1.5.
    const Case cases[] = {
        {{2048, 1152}, 0.0f, 2.0f}, {{2048, 1152}, 1.0f, 2.0f}, {{2048, 576}, 0.0f, 2.0f},
        {{2048, 576}, 1.0f, 1.0f},  {{2048, 576}, 0.5f, 1.41421f}, {{512, 576}, 0.5f, 0.70711f},
    };
    UiScene u;
    u.canvas->scaleMode = CanvasScaleMode::ScaleWithScreen;
    u.canvas->referenceResolution = Vec2(1024, 576);
    for (const Case& c : cases) {
        Input::SetScreenSize(c.screen);
        u.canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(u.canvas->ScaleFactor(), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y << " " << c.match;
        // Canvas units times the scale must give back the screen width, whichever ratio was used.
        EXPECT_NEAR(u.canvas->Size().x * u.canvas->ScaleFactor(), c.screen.x, 1e-2f);
    }
    // Later tests in the same binary count on this size.
    Input::SetScreenSize(Vec2(1024, 576));
}

TEST(UIRect, AnchorsPivotAndPositionPlaceTheRectangle) {
    struct Case {
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        float canvasScale;
        ScreenRect expected;
    };
    const Case cases[] = {
        // Stretched with a 10 unit margin.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, 1, {10, 10, 1004, 556}},
        // Centred, moved right and down.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {50, 20}, 1, {512, 258, 100, 100}},
        // Bottom-right corner, pivot on its own bottom-right.
        {{1, 1}, {1, 1}, {1, 1}, {200, 50}, {0, 0}, 1, {824, 526, 200, 50}},
        // A full-width strip along the top, on a canvas of two pixels per unit.
        {{0, 0}, {1, 0}, {0, 0}, {0, 40}, {0, 0}, 2, {0, 0, 1024, 80}},
    };
    for (const Case& c : cases) {
        UiScene u;
        u.canvas->constantScale = c.canvasScale;
        // The zero position and size are placeholders; the setters below overwrite them. In the
        // centred case x is 512 + 50 - 50 = 512 and y is 288 + 20 - 50 = 258.
        UIRect& r = *u.Element("E", Vec2(0), Vec2(0)).Get<UIRect>();
        r.SetAnchorMin(c.anchorMin);
        r.SetAnchorMax(c.anchorMax);
        r.SetPivot(c.pivot);
        r.SetSizeDelta(c.sizeDelta);
        r.SetAnchoredPosition(c.position);
        ExpectRect(r.ScreenBounds(), c.expected);
    }
}

TEST(UIRect, ParentsScaleAndTurnTheirChildren) {
    UiScene u;
    SceneObject& parent = u.Element("Parent", Vec2(100, 100), Vec2(100, 100));
    SceneObject& child = u.Element("Child", Vec2(10, 10), Vec2(20, 20), &parent);
    parent.GetTransform().SetLocalScale(Vec3(2, 2, 1));
    // The child's offset and size both double: 100 + 10 x 2 = 120, and 20 x 2 = 40.
    ExpectRect(child.Get<UIRect>()->ScreenBounds(), {120, 120, 40, 40});

    // A square turned 45 degrees about its centre: the middle of its bounding box's edge
    // is inside, the bounding box's corner is not.
    parent.GetTransform().SetLocalScale(Vec3(1));
    UIRect& r = *parent.Get<UIRect>();
    r.SetPivot(Vec2(0.5f));
    // With the pivot at the centre, this position keeps the square on 100 to 200, and the turn
    // below goes about its middle.
    r.SetAnchoredPosition(Vec2(150, 150));
    parent.GetTransform().SetLocalEulerAngles(Vec3(0, 0, 45));
    EXPECT_NEAR(r.ScreenBounds().width, 141.42f, 0.01f);
    // The turned square reaches 70.71 from its centre along each axis. This point is 65 above the
    // centre and inside; (84, 84) is 66 away on both axes, a sum of 132, and outside.
    EXPECT_EQ(EventSystem::Raycast(Vec2(150, 85)), &parent);
    EXPECT_EQ(EventSystem::Raycast(Vec2(84, 84)), nullptr);
    // Counter-clockwise on the screen: the rectangle's right edge now faces up-right.
    Vec2 rightMiddle = r.LocalToScreen(Vec2(50, 0));
    EXPECT_NEAR(rightMiddle.x, 150 + 35.355f, 0.01f);
    EXPECT_NEAR(rightMiddle.y, 150 - 35.355f, 0.01f);
}

TEST(UIRect, SetScreenPositionPutsThePivotUnderThePoint) {
    UiScene u;
    u.canvas->constantScale = 2;
    SceneObject& parent = u.Element("Parent", Vec2(50, 50), Vec2(200, 200));
    UIRect& r = *u.Element("Icon", Vec2(0), Vec2(40, 40), &parent).Get<UIRect>();
    r.SetPivot(Vec2(0.5f));
    r.SetScreenPosition(Vec2(300, 260));
    ScreenRect b = r.ScreenBounds();
    EXPECT_NEAR(b.Center().x, 300, 1e-3f);
    EXPECT_NEAR(b.Center().y, 260, 1e-3f);
    EXPECT_NEAR(b.width, 80, 1e-3f);
    // Ten pixels right of and above the pivot are 5 and -5 units at two pixels per unit.
    Vec2 local = r.ScreenToLocal(Vec2(310, 250));
    EXPECT_NEAR(local.x, 5, 1e-3f);
    EXPECT_NEAR(local.y, -5, 1e-3f);
}

TEST(UIRect, ClippingHidesChildrenOutsideTheRectangleFromHits) {
    UiScene u;
    SceneObject& viewport = u.Element("Viewport", Vec2(100, 100), Vec2(100, 100));
    SceneObject& wide = u.Element("Wide", Vec2(0, 0), Vec2(400, 100), &viewport);
    // Wide reaches from 100 to 500, well past the viewport's right edge at 200, so x = 350 hits it
    // until clipping is on.
    EXPECT_EQ(EventSystem::Raycast(Vec2(350, 150)), &wide);
    viewport.Get<UIRect>()->SetClipChildren(true);
    EXPECT_EQ(EventSystem::Raycast(Vec2(350, 150)), nullptr);
    EXPECT_EQ(EventSystem::Raycast(Vec2(150, 150)), &wide);
}

}  // namespace
}  // namespace hg::test
