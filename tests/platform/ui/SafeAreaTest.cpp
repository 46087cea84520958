// Screens that fit a phone: canvases that expand to any shape, elements laid out in
// the display's safe area and clear of banners, modal backdrops that take every touch,
// the check that reads the laid-out tree for buttons a player could not use, and the
// mark that shows on a button that cannot be pressed.
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "platform/input/Display.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutCheck.h"
#include "platform/ui/UIBackdrop.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDisabledMark.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISafeArea.h"
#include "platform/ui/UiLayout.h"

namespace hg::test {
namespace {

// What the tests' "banners" hold; the filler registers once for the whole binary.
std::vector<Display::Area>& Banners() {
    static std::vector<Display::Area> held;
    return held;
}
void ReserveTestBanners(Vec2, float, std::vector<Display::Area>& areas) {
    areas.insert(areas.end(), Banners().begin(), Banners().end());
}
HG_REGISTER_SCREEN_RESERVATION(TestBanners, ReserveTestBanners)

// A phone's display for one test: 2000 x 1000 pixels at 2 pixels per dp.
struct Phone {
    explicit Phone(Display::Insets insets = {}) {
        Display::Apply("2000x1000 density 2");
        Display::SetSafeInsets(insets);
    }
    ~Phone() {
        Display::Reset();
        Banners().clear();
        Input::SetScreenSize(Vec2(1024, 576));
    }
};

void ExpectArea(const ScreenRect& r, float x, float y, float width, float height) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, width, 0.01f);
    EXPECT_NEAR(r.height, height, 0.01f);
}

TEST(Canvas, ExpandFitsTheWholeReferenceInsideEveryShape) {
    const Vec2 screens[] = {{1024, 768}, {1280, 720}, {1560, 720}, {1680, 720}, {720, 1280}};
    UiScene u;
    u.canvas->scaleMode = CanvasScaleMode::Expand;
    u.canvas->referenceResolution = Vec2(1200, 720);
    for (const Vec2& screen : screens) {
        Input::SetScreenSize(screen);
        const Vec2 size = u.canvas->Size();
        EXPECT_GE(size.x, 1200 - 1e-3f) << screen.x << "x" << screen.y;
        EXPECT_GE(size.y, 720 - 1e-3f) << screen.x << "x" << screen.y;
        EXPECT_TRUE(std::abs(size.x - 1200) < 1e-3f || std::abs(size.y - 720) < 1e-3f);
    }
    Input::SetScreenSize(Vec2(1024, 576));
}

TEST(Display, DensityDefaultsToAPhoneAndTheSafeAreaLeavesTheInsets) {
    UiScene u;
    Input::SetScreenSize(Vec2(1440, 720));
    EXPECT_FLOAT_EQ(Display::Density(), 2);  // 720 pixels for a phone's 360 dp
    Phone phone({30, 0, 10, 20});
    EXPECT_FLOAT_EQ(Display::Density(), 2);
    const Display::Area safe = Display::SafeArea();
    EXPECT_EQ(safe.position, Vec2(60, 0));
    EXPECT_EQ(safe.size, Vec2(2000 - 80, 1000 - 40));
    EXPECT_FALSE(Display::Apply("2000x1000 density 0").empty());
    EXPECT_FALSE(Display::Apply("2000x1000 insets 1 2 3").empty());
    EXPECT_FALSE(Display::Apply("20x1000").empty());
}

TEST(UiLayout, TheLargestFreeAreaKeepsClearOfEveryHeldArea) {
    struct Case {
        std::vector<Display::Area> held;
        Display::Area free;
    };
    const Display::Area screen{Vec2(0), Vec2(1000, 500)};
    const Case cases[] = {
        {{}, screen},
        {{{Vec2(340, 0), Vec2(320, 50)}}, {Vec2(0, 50), Vec2(1000, 450)}},       // a top banner
        {{{Vec2(700, 0), Vec2(300, 250)}}, {Vec2(0, 0), Vec2(700, 500)}},        // a rectangle top right
        {{{Vec2(700, 0), Vec2(300, 250)}, {Vec2(0, 450), Vec2(320, 50)}}, {Vec2(0, 0), Vec2(700, 450)}},
        {{{Vec2(0), Vec2(1000, 500)}}, {Vec2(0), Vec2(0)}},                       // nothing left
    };
    for (const Case& c : cases) {
        const Display::Area got = UiLayout::LargestFreeArea(screen, c.held);
        EXPECT_EQ(got.position, c.free.position) << c.held.size();
        EXPECT_EQ(got.size, c.free.size) << c.held.size();
    }
}

// A corner button anchored in the safe area sits inside the insets; a panel that
// avoids ads moves beside the banner and shrinks to fit the room left there.
TEST(UISafeArea, AnchorsInTheSafeAreaAndFitsBesideTheBanners) {
    UiScene u;
    Phone phone({40, 0, 0, 10});
    SceneObject& hud = u.s.Object("Hud", &u.canvas->Owner());
    hud.Add<UISafeArea>();
    SceneObject& corner = u.Element("Corner", Vec2(0), Vec2(100, 50), &hud);
    corner.Get<UIRect>()->SetAnchorMin(Vec2(1));
    corner.Get<UIRect>()->SetAnchorMax(Vec2(1));
    corner.Get<UIRect>()->SetPivot(Vec2(1));
    SceneObject& panel = u.Element("Panel", Vec2(0), Vec2(800, 600));
    UIRect& rect = *panel.Get<UIRect>();
    rect.SetAnchorMin(Vec2(0.5f));
    rect.SetAnchorMax(Vec2(0.5f));
    rect.SetPivot(Vec2(0.5f));
    UISafeArea& area = panel.Add<UISafeArea>();
    area.avoidAds = true;
    area.fitSize = Vec2(800, 600);
    u.s.Frames(1);
    ExpectArea(corner.Get<UIRect>()->ScreenBounds(), 2000 - 100, 1000 - 20 - 50, 100, 50);
    ExpectArea(rect.ScreenBounds(), 80 + (1920 - 800) / 2.0f, (980 - 600) / 2.0f, 800, 600);

    Banners().push_back({Vec2(1400, 0), Vec2(600, 500)});  // a 300 x 250 dp rectangle, top right
    u.s.Frames(1);
    // The free part is 80..1400 wide and the full height: 1320 x 980, room for the panel.
    ExpectArea(rect.ScreenBounds(), 80 + (1320 - 800) / 2.0f, (980 - 600) / 2.0f, 800, 600);
    Banners().push_back({Vec2(80, 500), Vec2(1320, 700)});  // and a tall one below it
    u.s.Frames(1);
    // Left: 80..1400 x 0..500, so the panel shrinks to 500 / 600 of its size.
    const float fit = 500.0f / 600.0f;
    ExpectArea(rect.ScreenBounds(), 80 + (1320 - 800 * fit) / 2, 0, 800 * fit, 500);
    EXPECT_EQ(LayoutCheck::ButtonFaults().size(), 0u);
}

// The laid-out tree that takes hits follows a banner coming up, the rule's own fields
// and the display's insets from the next frame on.
TEST(UISafeArea, HitsFollowBannersTheRulesFieldsAndTheInsetsTheNextFrame) {
    UiScene u;
    Phone phone;
    SceneObject& menu = u.s.Object("Menu", &u.canvas->Owner());
    UISafeArea& area = menu.Add<UISafeArea>();
    area.avoidAds = true;
    SceneObject& play = u.Element("Play", Vec2(0), Vec2(200, 100), &menu);
    u.s.Frames(1);
    EXPECT_EQ(EventSystem::Raycast(Vec2(10, 10)), &play);

    Banners().push_back({Vec2(0), Vec2(400, 100)});  // the free part below it is the largest
    u.s.Frames(1);
    EXPECT_EQ(EventSystem::Raycast(Vec2(10, 10)), nullptr);
    EXPECT_EQ(EventSystem::Raycast(Vec2(10, 110)), &play);

    area.avoidAds = false;
    u.s.Frames(1);
    EXPECT_EQ(EventSystem::Raycast(Vec2(10, 10)), &play);

    Display::SetSafeInsets({40, 0, 0, 0});  // 80 pixels
    u.s.Frames(1);
    EXPECT_EQ(EventSystem::Raycast(Vec2(10, 10)), nullptr);
    EXPECT_EQ(EventSystem::Raycast(Vec2(90, 10)), &play);
}

// The room a screen keeps for its own banner stays clear before the banner comes up,
// so nothing moves under a finger when it does.
TEST(UISafeArea, KeepsTheRoomOfItsOwnBannerBeforeTheBannerIsUp) {
    UiScene u;
    Phone phone;
    SceneObject& menu = u.s.Object("Menu", &u.canvas->Owner());
    UISafeArea& area = menu.Add<UISafeArea>();
    area.avoidAds = true;
    area.roomTop = Vec2(320, 50);
    SceneObject& play = u.Element("Play", Vec2(0), Vec2(200, 100), &menu);
    u.s.Frames(1);
    ExpectArea(play.Get<UIRect>()->ScreenBounds(), 0, 100, 200, 100);  // below 50 dp of room
    Banners().push_back({Vec2(680, 0), Vec2(640, 100)});              // the banner comes up there
    u.s.Frames(1);
    ExpectArea(play.Get<UIRect>()->ScreenBounds(), 0, 100, 200, 100);
}

// The modal panel's backdrop covers the screen though the panel is small and scaled,
// so a press anywhere outside the panel lands on the backdrop, never on the button
// beneath; the check counts that button as behind the panel, not as a fault.
TEST(UIBackdrop, CoversTheScreenAndTakesTouchesMeantForWhatIsBeneath) {
    UiScene u;
    Phone phone;
    SceneObject& jump = u.Element("Jump", Vec2(1800, 800), Vec2(150, 150));
    Counter& counter = jump.Add<Counter>();
    jump.Add<UIButton>().onTap.Add(CallOn(counter, "Tap"));
    SceneObject& panel = u.Element("Briefing", Vec2(0), Vec2(600, 400), nullptr, false);
    UIRect& rect = *panel.Get<UIRect>();
    rect.SetAnchorMin(Vec2(0.5f));
    rect.SetAnchorMax(Vec2(0.5f));
    rect.SetPivot(Vec2(0.5f));
    panel.Add<UISafeArea>();
    panel.GetTransform().SetLocalScale(Vec3(0.5f, 0.5f, 1));
    SceneObject& backdrop = u.s.Object("Backdrop", &panel);
    backdrop.Add<UIBackdrop>();
    backdrop.Add<UIImage>().color = Color{0, 0, 0, 0.5f};
    u.s.Frames(1);
    ExpectArea(UiLayout::PlacementOf(backdrop).Bounds(), 0, 0, 2000, 1000);
    EXPECT_EQ(EventSystem::Raycast(Vec2(1875, 875)), &backdrop);
    u.Tap(Vec2(1875, 875));
    EXPECT_EQ(counter.taps, 0);
    EXPECT_TRUE(LayoutCheck::ButtonFaults().empty());
    panel.SetActive(false);
    u.Tap(Vec2(1875, 875));
    EXPECT_EQ(counter.taps, 1);
}

TEST(LayoutCheck, NamesButtonsOutsideTheSafeAreaUnderBannersOrUnderWhatIsDrawnAbove) {
    struct Case {
        const char* what;
        Vec2 buttonAt;
        bool labelOver;
        bool banner;
        const char* problem;  // nullptr: no fault
    };
    const Case cases[] = {
        {"clear", Vec2(400, 400), false, false, nullptr},
        {"in the notch", Vec2(10, 400), false, false, "leaves the safe area by 70 px"},
        {"under a label", Vec2(400, 400), true, false, "is under \"Canvas/Caption\""},
        {"under a banner", Vec2(400, 0), false, true, "is under a banner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiScene u;
        Phone phone({40, 0, 0, 0});
        SceneObject& button = u.Element("Button", c.buttonAt, Vec2(200, 100));
        button.Add<UIButton>();
        u.Element("Caption", Vec2(450, 420), Vec2(300, 40), nullptr, false).Add<UILabel>().text =
            c.labelOver ? "Press" : "";
        if (c.banner) Banners().push_back({Vec2(340, 0), Vec2(640, 100)});
        u.s.Frames(1);
        const std::vector<LayoutCheck::Fault> faults = LayoutCheck::ButtonFaults();
        if (!c.problem) {
            EXPECT_TRUE(faults.empty());
            continue;
        }
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].button, "Canvas/Button");
        EXPECT_EQ(faults[0].problem, c.problem);
    }
}

TEST(UIDisabledMark, ShowsOnlyWhileItsButtonCannotBePressed) {
    UiScene u;
    SceneObject& card = u.Element("Card", Vec2(100), Vec2(200, 300));
    UIButton& button = card.Add<UIButton>();
    button.interactable = false;
    SceneObject& lock = u.Element("Lock", Vec2(150, 0), Vec2(48, 48), &card);
    lock.Add<UIDisabledMark>();
    u.s.Frames(1);
    EXPECT_TRUE(lock.Get<UIImage>()->Enabled());
    button.interactable = true;
    u.s.Frames(1);
    EXPECT_FALSE(lock.Get<UIImage>()->Enabled());
}

}  // namespace
}  // namespace hg::test
