// The UI lays out again only when something it reads changed; each way game code
// changes what is on the screen must show in the next hit test and draw list.
#include <gtest/gtest.h>

#include <functional>

#include "UiTestScene.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UiFrame.h"

namespace hg::test {
namespace {

// Two bare panels side by side; in the left one a button and, drawn over it, a cover.
struct RefreshScene {
    // Declared first because the initialisers of the members below use it.
    UiScene u;
    SceneObject& left = u.Element("Left", Vec2(0), Vec2(200, 200), nullptr, false);
    SceneObject& right = u.Element("Right", Vec2(400, 0), Vec2(200, 200), nullptr, false);
    // Covers 0 to 100 both ways, so (50, 50) is its centre.
    SceneObject& button = u.Element("Button", Vec2(0), Vec2(100, 100), &left);
    // Starts at y = 150, below the button, so the two overlap only when a case moves one onto the
    // other.
    SceneObject& cover = u.Element("Cover", Vec2(0, 150), Vec2(100, 50), &left);

    // Names the topmost object hit, and turns a miss into the word "nothing" so that a table row
    // can expect it as text. The bare panels take no hits themselves.
    std::string HitAt(Vec2 p) {
        const SceneObject* hit = EventSystem::Raycast(p);
        return hit ? hit->Name() : "nothing";
    }
};

TEST(LayoutRefresh, AChangeMadeAfterAFrameShowsInTheNextHitTest) {
    struct Case {
        const char* change;
        std::function<void(RefreshScene&)> setUp;  // before the first frame
        std::function<void(RefreshScene&)> apply;  // after it
        Vec2 point;
        const char* before;
        const char* after;
    };
    const auto none = [](RefreshScene&) {};
    // Each point is picked so that the change alone alters the answer. Moved by 150, the button
    // spans 150 to 250 and takes x = 200; with its parent scaled by 3 it spans 0 to 300 and takes
    // x = 250; under the right panel it starts at 400 and takes x = 450.
    const Case cases[] = {
        {"rect anchors set", none,
         [](RefreshScene& r) {
             // Both anchors go to the parent's right edge at x = 200, so the 100 wide button spans
             // 200 to 300 and covers x = 250.
             r.button.Get<UIRect>()->SetAnchorMin(Vec2(1, 0));
             r.button.Get<UIRect>()->SetAnchorMax(Vec2(1, 0));
         },
         Vec2(250, 50), "nothing", "Button"},
        {"rect size set", none, [](RefreshScene& r) { r.button.Get<UIRect>()->SetSizeDelta(Vec2(300, 100)); },
         Vec2(250, 50), "nothing", "Button"},
        {"transform moved", none, [](RefreshScene& r) { r.button.GetTransform().SetLocalPosition(Vec3(150, 0, 0)); },
         Vec2(200, 50), "nothing", "Button"},
        {"parent's transform scaled", none, [](RefreshScene& r) { r.left.GetTransform().SetLocalScale(Vec3(3, 1, 1)); },
         Vec2(250, 50), "nothing", "Button"},
        {"reparented", none, [](RefreshScene& r) { r.button.SetParent(&r.right, false); }, Vec2(450, 50), "nothing",
         "Button"},
        {"put under a sibling", [](RefreshScene& r) { r.cover.GetTransform().SetLocalPosition(Vec3(0)); },
         [](RefreshScene& r) { r.button.SetAsLastSibling(); }, Vec2(50, 25), "Cover", "Button"},
        {"object deactivated", none, [](RefreshScene& r) { r.button.SetActive(false); }, Vec2(50, 50), "Button",
         "nothing"},
        {"object activated", [](RefreshScene& r) { r.button.SetActive(false); },
         [](RefreshScene& r) { r.button.SetActive(true); }, Vec2(50, 50), "nothing", "Button"},
        {"parent deactivated", none, [](RefreshScene& r) { r.left.SetActive(false); }, Vec2(50, 50), "Button",
         "nothing"},
        {"image disabled", none, [](RefreshScene& r) { r.button.Get<UIImage>()->SetEnabled(false); }, Vec2(50, 50),
         "Button", "nothing"},
        {"image enabled", [](RefreshScene& r) { r.button.Get<UIImage>()->SetEnabled(false); },
         [](RefreshScene& r) { r.button.Get<UIImage>()->SetEnabled(true); }, Vec2(50, 50), "nothing", "Button"},
        {"image added", [](RefreshScene& r) { SceneObject::Destroy(*r.button.Get<UIImage>()); },
         [](RefreshScene& r) { r.button.Add<UIImage>(); }, Vec2(50, 50), "nothing", "Button"},
        {"rect added", [](RefreshScene& r) { SceneObject::Destroy(*r.button.Get<UIRect>()); },
         [](RefreshScene& r) { r.button.Add<UIRect>(); }, Vec2(20, 120), "Button", "nothing"},
        {"canvas disabled", none, [](RefreshScene& r) { r.u.canvas->SetEnabled(false); }, Vec2(50, 50), "Button",
         "nothing"},
        {"canvas enabled", [](RefreshScene& r) { r.u.canvas->SetEnabled(false); },
         [](RefreshScene& r) { r.u.canvas->SetEnabled(true); }, Vec2(50, 50), "nothing", "Button"},
        {"group stops blocking", [](RefreshScene& r) { r.left.Add<CanvasGroup>(); },
         [](RefreshScene& r) { r.left.Get<CanvasGroup>()->blocksRaycasts = false; }, Vec2(50, 50), "Button",
         "nothing"},
        {"group disabled", [](RefreshScene& r) { r.left.Add<CanvasGroup>().blocksRaycasts = false; },
         [](RefreshScene& r) { r.left.Get<CanvasGroup>()->SetEnabled(false); }, Vec2(50, 50), "nothing", "Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new scene for each row, so one change cannot hide or cause another.
        RefreshScene r;
        c.setUp(r);
        // This frame lays out the scene before the change. Without it the later hit test would see
        // a first layout and prove nothing about refreshing one.
        r.u.s.Frames(1);
        // Shows that the point gave the other answer first, so the last check cannot pass by
        // accident.
        EXPECT_EQ(r.HitAt(c.point), c.before);
        c.apply(r);
        r.u.s.Frames(1);
        EXPECT_EQ(r.HitAt(c.point), c.after);
    }
}

TEST(LayoutRefresh, ACanvasResizeOrRescaleLaysOutAgain) {
    UiScene u;
    // Anchored and pivoted at the canvas's top-right corner, so its place depends on the canvas
    // width: on a 1024 wide screen it spans 974 to 1024.
    UIRect& corner = *u.Element("Corner", Vec2(0), Vec2(50, 50)).Get<UIRect>();
    corner.SetAnchorMin(Vec2(1, 0));
    corner.SetAnchorMax(Vec2(1, 0));
    corner.SetPivot(Vec2(1, 0));
    u.s.Frames(1);
    ASSERT_NE(EventSystem::Raycast(Vec2(1000, 10)), nullptr);

    // The corner now spans 750 to 800, so x = 1000 misses and x = 790 hits.
    Input::SetScreenSize(Vec2(800, 576));
    u.s.Frames(1);
    EXPECT_EQ(EventSystem::Raycast(Vec2(1000, 10)), nullptr);
    EXPECT_EQ(EventSystem::Raycast(Vec2(790, 10)), &corner.Owner());

    u.canvas->constantScale = 2;  // the corner is 100 pixels wide now
    u.s.Frames(1);
    // At scale 2 it spans 700 to 800. The point x = 710 lay outside the earlier 750 to 800, so a
    // hit needs the new layout.
    EXPECT_EQ(EventSystem::Raycast(Vec2(710, 10)), &corner.Owner());
}

TEST(LayoutRefresh, ColoursTintsAndGroupAlphaAreDrawnAsTheyAreEachFrame) {
    UiScene u;
    SceneObject& panel = u.Element("Panel", Vec2(0), Vec2(200, 200));
    CanvasGroup& group = panel.Add<CanvasGroup>();
    UIButton& button = panel.Add<UIButton>();
    // A grey tint makes its share visible: the image's default colour times 0.5 is drawn as 0.5.
    button.normalColor = Color{0.5f, 0.5f, 0.5f, 1};
    u.s.Frames(1);
    ASSERT_EQ(Ui::DrawItems().size(), 1u);
    EXPECT_EQ(Ui::DrawItems()[0].color, (Color{0.5f, 0.5f, 0.5f, 1}));

    panel.Get<UIImage>()->color = Color{1, 0, 0, 1};
    group.alpha = 0.25f;
    u.s.Frames(1);
    ASSERT_EQ(Ui::DrawItems().size(), 1u);
    // Red is 1 x 0.5, green and blue are 0 x 0.5, and alpha is 1 x 0.25 from the group. All three
    // sources were set as plain fields, and the next frame picks them up.
    EXPECT_EQ(Ui::DrawItems()[0].color, (Color{0.5f, 0, 0, 0.25f}));

    button.SetEnabled(false);  // a disabled button tints nothing
    u.s.Frames(1);
    ASSERT_EQ(Ui::DrawItems().size(), 1u);
    EXPECT_EQ(Ui::DrawItems()[0].color, (Color{1, 0, 0, 0.25f}));

    button.SetEnabled(true);
    u.s.Frames(1);
    ASSERT_EQ(Ui::DrawItems().size(), 1u);
    EXPECT_EQ(Ui::DrawItems()[0].color, (Color{0.5f, 0, 0, 0.25f}));
}

}  // namespace
}  // namespace hg::test
