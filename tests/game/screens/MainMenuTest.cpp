// The main menu: unlocked level buttons, the switch to level selection, loading a
// level, and the level page slider.
#include <climits>
#include <cmath>
#include <optional>

#include "ScreensTestSupport.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIScrollbar.h"
#include "screens/MainMenuController.h"
#include "screens/SliderMenu.h"

namespace hg::screens_test {
namespace {

// The menu as it stands once the short opening has shown it.
class MainMenu : public ScreensTest {
protected:
    // The flag is static and outlives a test, so it is set on every opening. The closing assertion
    // leaves only this helper: a test goes on after it fails.
    void OpenMenu() {
        MainMenuController::isSecondLoad = true;
        scenes[0] = [this](SceneMaker& m) {
            start.Build(m);
            AddAds(m);
        };
        LoadNow(0);
        Run(1.2);
        ASSERT_TRUE(Active(start.mmPanel));
    }
    // Counts the enabled buttons from the first one up to the first disabled one, then requires
    // the rest to be disabled. With buttons 1, 2 and 4 enabled it returns 2 and reports index 3.
    int EnabledButtons() const {
        int enabled = 0;
        for (const auto& button : start.levelButtons) {
            if (!Interactable(button)) break;
            ++enabled;
        }
        for (size_t i = enabled; i < start.levelButtons.size(); ++i) EXPECT_FALSE(Interactable(start.levelButtons[i])) << i;
        return enabled;
    }
    StartScene start;
};

TEST_F(MainMenu, EnablesTheFirstStoredCountOfLevelButtons) {
    struct Case { std::optional<int> stored; int enabled; };
    // A fresh install, after level 4, and a stored count beyond the ten buttons.
    for (const Case& c : {Case{std::nullopt, 1}, Case{5, 5}, Case{INT_MAX, 10}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "fresh");
        if (c.stored) Prefs::SetInt("LevelsUnlocked", *c.stored);
        OpenMenu();
        EXPECT_EQ(EnabledButtons(), c.enabled);
    }
}

TEST_F(MainMenu, PlayButtonReachesLevelSelectionAfterFourSecondsWithOneEvent) {
    OpenMenu();
    auto* menu = start.mainMenu->Get<MainMenuController>();
    menu->PlayButton();
    Run(1.5);
    EXPECT_TRUE(Active(start.loadingPanel));
    EXPECT_FALSE(Active(start.mmPanel));
    // 3.8 seconds after the press the loading panel is still due; the next step reaches 4.2, just
    // past the switch.
    Run(2.3);
    EXPECT_FALSE(Active(start.lsPanel));
    EXPECT_EQ(AnalyticsService::Count("Playbutton", "Started", "Level"), 0u);
    Run(0.4);
    EXPECT_TRUE(Active(start.lsPanel));
    EXPECT_FALSE(Active(start.loadingPanel));
    // Two more seconds show that the event is sent once and not repeated while the selection is
    // open.
    Run(2);
    EXPECT_EQ(AnalyticsService::Count("Playbutton", "Started", "Level"), 1u);
}

TEST_F(MainMenu, ChosenLevelLoadsFourSecondsLaterAfterAnInterstitialRequest) {
    OpenMenu();
    const size_t interstitials = AdRequests("InterstitialAd Called");
    start.mainMenu->Get<MainMenuController>()->LoadLevel(3);
    // Set at once, before the load, so the choice is already known while the loading panel is up.
    EXPECT_EQ(MainMenuController::currentLevel, 3);
    Run(1.1);
    EXPECT_EQ(AdRequests("InterstitialAd Called"), interstitials + 1);
    EXPECT_TRUE(Active(start.loadingPanel));
    // Now 3.9 seconds in, still in the menu and with no event sent; at 4.2 both the event and the
    // scene change have happened.
    Run(2.8);
    EXPECT_EQ(Scenes::CurrentIndex(), 0);
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Started", "Level3"), 0u);
    Run(0.3);
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Started", "Level3"), 1u);
    EXPECT_EQ(Scenes::CurrentIndex(), 3);
}

TEST_F(MainMenu, SettingsTwiceLeavesThePanelAsItWas) {
    OpenMenu();
    auto* panel = start.settings->Get<TweenPanel>();
    // The starting state is read rather than assumed. No frame runs between the calls, so IsOpen
    // has to change as soon as the panel is told to move.
    const bool before = panel->IsOpen();
    start.mainMenu->Get<MainMenuController>()->Settings();
    EXPECT_NE(panel->IsOpen(), before);
    start.mainMenu->Get<MainMenuController>()->Settings();
    EXPECT_EQ(panel->IsOpen(), before);
}

// A slider of `pages` level pages with a scroll bar, on an active panel.
SliderMenu& MakeSlider(SceneTestContext& s, int pages) {
    // The fields are filled after the component is added, so the slider may read them only later,
    // by its first frame. Pages are added to the content and to LevelThumbnails in the same order,
    // which ties a page's index to its level: index 0 is level 1.
    SceneObject& panel = s.Object("LevelSelection");
    SceneObject& content = s.Object("Content", &panel);
    content.Add<UIRect>();
    auto& slider = panel.Add<SliderMenu>();
    slider.ScrollContent = Ref<UIRect>(content.Get<UIRect>());
    slider.HorizontalScrollBar = Ref<UIScrollbar>(s.Object("ScrollBar", &panel).Add<UIScrollbar>());
    slider.Enable_Show_ScrollBar = true;
    slider.Element_Width = 200;
    slider.Element_Height = 150;
    slider.Element_Margin = 10;
    slider.Element_Scale = 1.5f;
    slider.Transition_In = slider.Transition_Out = 0.2f;
    for (int i = 0; i < pages; ++i) {
        SceneObject& page = s.Object("Page" + std::to_string(i + 1), &content);
        page.Add<UIRect>();
        slider.LevelThumbnails.push_back(page);
    }
    return slider;
}

class LevelSlider : public ScreensTest {};

TEST_F(LevelSlider, OpensOnTheLevelAfterTheOneLastChosen) {
    struct Case { int chosen; std::optional<int> stored; int page; };
    // The chosen level counts from 1 and pages from 0, so level 3 as an index already means level
    // 4. The page is the smaller of the chosen level and the stored count less one: 9 with 4 open
    // gives 3. INT_MIN less one would overflow, and the result must still be page 0.
    const Case cases[] = {
        {3, 4, 3},              // level 3 chosen, 4 open: level 4
        {1, 5, 1},              // level 1 chosen, 5 open: level 2
        {0, std::nullopt, 0},   // a fresh start
        {9, 4, 3},              // capped at the last open level
        {0, INT_MIN, 0},        // a damaged stored count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        MainMenuController::currentLevel = c.chosen;
        if (c.stored) {
            Prefs::SetInt("LevelsUnlocked", *c.stored);
        } else {
            // Earlier cases have stored a count, so a fresh start needs the key removed.
            Prefs::DeleteKey("LevelsUnlocked");
        }
        SliderMenu& slider = MakeSlider(s, 10);
        Run(3);
        // Ten pages have nine gaps between them, so positions run from 0 to 1 in ninths: page 3
        // sits at about 0.333.
        const float step = 1.0f / 9;
        EXPECT_NEAR(slider.k, step * static_cast<float>(c.page), 1e-3);
        EXPECT_NEAR(slider.HorizontalScrollBar->Value(), step * static_cast<float>(c.page), 1e-3);
        SceneObject& centre = *slider.LevelThumbnails[c.page];
        EXPECT_NEAR(centre.GetTransform().LocalScale().x, 1.5f, 1e-3);
        EXPECT_EQ(centre.SiblingIndex(), 9) << "the centre page is drawn over the others";
        // Compares with a page that is not in the centre: page 0, or page 1 when page 0 is the
        // centre itself.
        EXPECT_NEAR(slider.LevelThumbnails[c.page == 0 ? 1 : 0]->GetTransform().LocalScale().x, 1, 1e-3);
        // The slider stays in the scene after its case, so it is switched off before the next one
        // is built beside it.
        slider.Owner().SetActive(false);
    }
}

// For page 1 the formula below gives 200 × 2.5 + 10 × 5 = 550.
TEST_F(LevelSlider, PagesAreLaidOutSideBySide) {
    SliderMenu& slider = MakeSlider(s, 3);
    s.Frames(1);
    // Page i sits at width × (2i + 3) / 2 + margin × (2i + 3).
    EXPECT_FLOAT_EQ(slider.LevelThumbnails[1]->GetTransform().LocalPosition().x, 200 * 2.5f + 10 * 5);
    EXPECT_FLOAT_EQ(slider.LevelThumbnails[1]->GetTransform().LocalPosition().z, 10);
    EXPECT_EQ(slider.LevelThumbnails[2]->Get<UIRect>()->Size(), Vec2(200, 150));
    EXPECT_FLOAT_EQ(slider.ScrollContent->Size().x, (200 + 20) * 5);
    // Three pages leave two gaps, so one step is half of the scroll range.
    EXPECT_FLOAT_EQ(slider.ScrollSteps, 0.5f);
}

// With one page there are no gaps, and dividing by their number would give an infinite step; it
// has to be 0 instead. The stored values ask for a fourth page, which does not exist here, so the
// slider must settle on the only one.
TEST_F(LevelSlider, ASinglePageHasNoStepAndOwnsEveryPosition) {
    Prefs::SetInt("LevelsUnlocked", 5);
    MainMenuController::currentLevel = 3;
    SliderMenu& slider = MakeSlider(s, 1);
    Run(2);
    EXPECT_EQ(slider.ScrollSteps, 0);
    slider.PreviousButton();
    // 0.7 matches no page position, yet after the drag the single page must still be the enlarged
    // one.
    slider.HorizontalScrollBar->SetValue(0.7f);
    slider.ContentDrag();
    Run(1);
    // A division by zero would show up here as an infinity or NaN that has spread into the
    // position and the scroll bar.
    EXPECT_TRUE(std::isfinite(slider.k));
    EXPECT_TRUE(std::isfinite(slider.HorizontalScrollBar->Value()));
    EXPECT_NEAR(slider.LevelThumbnails[0]->GetTransform().LocalScale().x, 1.5f, 1e-3);
}

}  // namespace
}  // namespace hg::screens_test
