// The in-level screens: the intro, pause and inventory, the end panels, stored
// progress and the ways out of a level.
#include <optional>

#include "ScreensTestSupport.h"
#include "level/GameManager.h"
#include "platform/analytics/AnalyticsService.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"
#include "screens/MainMenuController.h"
#include "screens/SC_Manager.h"
#include "screens/UIController.h"

namespace hg::screens_test {
namespace {

// The scene builders registered below capture this fixture and build into its start and level
// members, so a test reads the objects of the scene it opened through them. UI() reads
// UIController::UC at each call instead of keeping a pointer, because a reload such as Restart
// puts a new controller there.
class LevelScreens : public ScreensTest {
protected:
    // Opens build index `index` straight away, as a level started without the start
    // scene before it: no ads, no exit and rate-us manager.
    void OpenLevel(int index) {
        // The builder stays registered after the load, so code under test that loads the same
        // index again gets the level built anew. Registering must come before LoadNow, which needs
        // it.
        scenes[index] = [this](SceneMaker& m) { level.Build(m); };
        LoadNow(index);
        s.Frames(1);
    }
    // Opens the start scene with its survivors (the ads, the exit and rate-us manager),
    // then the level, as the game does.
    void OpenLevelFromStart(int index) {
        // Index 0 is the start scene, and it is loaded and run for a frame before the level so
        // that the ads and the exit and rate-us manager already exist when the level opens.
        scenes[0] = [this](SceneMaker& m) {
            start.Build(m);
            AddAds(m);
            exitAndRateUs.Build(m);
        };
        LoadNow(0);
        s.Frames(1);
        OpenLevel(index);
    }
    UIController& UI() { return *UIController::UC; }
    PlayerController& Player() { return *level.player->Get<PlayerController>(); }
    // The default of -1 keeps a missing key apart from any level count, so an expectation on a
    // count also fails when nothing was stored.
    static int Stored(const char* key) { return Prefs::GetInt(key, -1); }

    StartScene start;
    LevelScene level;
    ExitAndRateUs exitAndRateUs;
};

// An empty `stored` means the key is missing before the level starts, and an empty `after` means
// it must still be missing at the end.
struct Unlock {
    std::optional<int> stored;
    int level;
    std::optional<int> after;
};
// Finishing level n (1..9) opens n + 1; replaying an earlier level never lowers the
// count; the last level stores nothing.
const Unlock kUnlocks[] = {{3, 3, 4}, {7, 3, 7}, {10, 10, 10}, {std::nullopt, 5, 6}, {std::nullopt, 10, std::nullopt}};

void PrintTo(const Unlock& u, std::ostream* os) {
    *os << "level " << u.level << " with " << (u.stored ? std::to_string(*u.stored) : "nothing") << " stored";
}

class LevelUnlock : public LevelScreens, public ::testing::WithParamInterface<Unlock> {};

// Runs one row of the table. With 7 stored, finishing level 3 would open 4, which is lower, so 7
// must stay; with nothing stored, finishing level 5 must leave 6.
TEST_P(LevelUnlock, CompletingALevelStoresTheLevelsOpen) {
    const Unlock& u = GetParam();
    if (u.stored) Prefs::SetInt("LevelsUnlocked", *u.stored);
    OpenLevel(u.level);
    UI().LevelComplete();
    EXPECT_TRUE(Active(level.completePanel));
    if (u.after) {
        EXPECT_EQ(Stored("LevelsUnlocked"), *u.after);
    } else {
        // The key itself is checked here, because a default value read back could not show that
        // nothing was written.
        EXPECT_FALSE(Prefs::HasKey("LevelsUnlocked"));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, LevelUnlock, ::testing::ValuesIn(kUnlocks));

// Plays both orders of the two end calls. The first call decides the panel, the unlock and the
// interstitial, while the event and the large banner follow from both calls.
TEST_F(LevelScreens, ASecondEndCallShowsNoNewPanelButLogsItsEventAndShowsTheBannerAgain) {
    for (bool completeFirst : {true, false}) {
        SCOPED_TRACE(completeFirst ? "failed after complete" : "complete after failed");
        // Each round uses its own level, so the events are logged under different values (Level2,
        // then Level3) and the expected count stays at one in both rounds.
        const int index = completeFirst ? 2 : 3;
        const std::string value = "Level" + std::to_string(index);
        Prefs::SetInt("LevelsUnlocked", index);
        OpenLevelFromStart(index);
        // The request counts are taken after the level has opened, so that requests made while
        // opening do not enter the differences checked below.
        const size_t banners = AdRequests("ShowLargeBanner Called");
        const size_t interstitials = AdRequests("InterstitialAd Called");
        if (completeFirst) {
            UI().LevelComplete();
            UI().LevelFailed();
        } else {
            UI().LevelFailed();
            UI().LevelComplete();
        }
        Run(0.5);
        EXPECT_EQ(Active(level.completePanel), completeFirst);
        EXPECT_EQ(Active(level.failedPanel), !completeFirst);
        // Completing level 2 first raises the stored 2 to 3. Failing level 3 first leaves the
        // stored 3 alone, even though LevelComplete is called afterwards.
        EXPECT_EQ(Stored("LevelsUnlocked"), completeFirst ? index + 1 : index);
        EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Complete", value), 1u);
        EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Fail", value), 1u);
        EXPECT_EQ(AdRequests("ShowLargeBanner Called"), banners + 2);
        EXPECT_EQ(AdRequests("InterstitialAd Called"), interstitials + 1);
    }
}

// Resuming restores the controls and the time scale but leaves isGameOver set, and that is why the
// LevelFailed call at the end brings up no panel.
TEST_F(LevelScreens, ResumeHidesTheEndPanelsButTheLevelStaysOver) {
    OpenLevel(3);
    UI().LevelComplete();
    UI().ResumeGame();
    s.Frames(2);
    EXPECT_FALSE(Active(level.completePanel));
    EXPECT_TRUE(Active(level.controls));
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_TRUE(GameManager::isGameOver);
    UI().LevelFailed();
    EXPECT_FALSE(Active(level.failedPanel));
}

// The inventory call acts as a toggle on the time scale: at 0 it opens the panel and sets 1, at 1
// it closes the panel and sets 0. The pause panel has no say in it, so the second call leaves the
// level frozen again.
TEST_F(LevelScreens, PauseFreezesTheLevelAndTheInventoryFollowsTheTimeScaleAlone) {
    OpenLevel(7);
    UI().PauseGame();
    s.Frames(2);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_TRUE(Active(level.pausePanel));
    EXPECT_FALSE(Active(level.controls));
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Pause", "Level7"), 1u);

    UI().OpenCloseInventory();  // over the pause panel: the level runs again
    s.Frames(2);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(Player().timeScale, 1);
    EXPECT_TRUE(level.inventory->Get<TweenPanel>()->IsOpen());

    UI().OpenCloseInventory();
    s.Frames(2);
    EXPECT_EQ(Time::TimeScale(), 0);
    EXPECT_FALSE(level.inventory->Get<TweenPanel>()->IsOpen());
}

// The checks bracket the five second mark: at 4.8 seconds the title is closed but the fade still
// covers a disabled camera, and at 5.2 seconds the camera is on and the tutorial is open.
TEST_F(LevelScreens, IntroShowsTheTitleThenUncoversTheLevelAfterFiveSeconds) {
    OpenLevel(1);
    auto* camera = level.playerCam->Get<Camera>();
    auto* title = level.title->Get<TweenPanel>();
    Run(1);
    EXPECT_TRUE(title->IsOpen());
    Run(3.8);
    EXPECT_FALSE(title->IsOpen());
    EXPECT_FALSE(camera->Enabled());
    EXPECT_TRUE(level.fade->Get<TweenPanel>()->IsOpen());
    Run(0.4);
    EXPECT_TRUE(camera->Enabled());
    EXPECT_FALSE(level.fade->Get<TweenPanel>()->IsOpen());
    EXPECT_TRUE(level.tutorial->Get<TweenPanel>()->IsOpen());
}

TEST_F(LevelScreens, EveryLevelStartsWithSteeringControlsWithoutTouchingWhichAreShown) {
    // The flag is static and outlives a level, so it is set to the opposite value first to prove
    // that opening the level is what sets it.
    UIController::isSteering = false;
    OpenLevel(2);
    EXPECT_TRUE(UIController::isSteering);
    EXPECT_TRUE(Active(level.steerCar));
    EXPECT_FALSE(Active(level.buttonCar));
    UI().ChangeDriveInput();
    EXPECT_FALSE(Active(level.steerCar));
    EXPECT_TRUE(Active(level.buttonCar));
    UI().CloseAllDetailPanels();
    for (const auto& detail : level.details) EXPECT_FALSE(detail->ActiveSelf());
}

struct NextLevel {
    int level;
    bool directEntry;  // level selection at once, or the full opening
};

void PrintTo(const NextLevel& n, std::ostream* os) { *os << "level " << n.level; }

class NextLevelButton : public LevelScreens, public ::testing::WithParamInterface<NextLevel> {};

// Follows the way out in time. The loading panel is up at 1.1 seconds and the level is still
// loaded at 3.8; level 4 has reached the start scene by 5.1 seconds, level 10 already by 4.1.
TEST_P(NextLevelButton, LeavesForLevelSelectionOrAfterTheLastLevelForTheFullOpening) {
    const NextLevel& next = GetParam();
    // Set to true in both cases, so that the check further down shows level 10 clearing it for the
    // full opening and level 4 leaving it alone.
    MainMenuController::isSecondLoad = true;
    Prefs::SetInt("LevelsUnlocked", next.level);
    OpenLevelFromStart(next.level);
    UI().LevelComplete();
    UI().LoadNextLevel();
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "LoadNextLevel", "Level" + std::to_string(next.level)), 1u);
    Run(1.1);
    EXPECT_TRUE(Active(level.loadingPanel));
    Run(2.7);
    EXPECT_EQ(Scenes::CurrentIndex(), next.level);
    Run(next.directEntry ? 1.3 : 0.3);
    ASSERT_EQ(Scenes::CurrentIndex(), 0);
    s.Frames(1);
    EXPECT_EQ(Active(start.mainMenu), next.directEntry);
    EXPECT_EQ(MainMenuController::isSecondLoad, next.directEntry);
    if (next.directEntry) {
        EXPECT_TRUE(Active(start.lsPanel));
        EXPECT_FALSE(Active(start.mmPanel));
        // After level 4 the menu has opened the first five levels.
        for (int i = 0; i < 10; ++i) EXPECT_EQ(Interactable(start.levelButtons[i]), i < next.level + 1) << i;
    } else {
        // The full opening is bracketed as well: after about 11.5 seconds the main menu is still
        // hidden, and 0.6 seconds later its first panel is shown.
        Run(11.5);
        EXPECT_FALSE(Active(start.mainMenu));
        Run(0.6);
        EXPECT_TRUE(Active(start.mmPanel));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, NextLevelButton, ::testing::Values(NextLevel{4, true}, NextLevel{10, false}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

TEST_F(LevelScreens, RestartAndMainMenuNameTheLevelThatWasLeft) {
    OpenLevel(10);
    // The scene index is 10 before and after a restart and cannot show that a reload took place,
    // so the controller's address is kept for comparison and is not dereferenced later.
    const UIController* before = UIController::UC.Get();
    UI().Restart();
    s.Frames(2);
    EXPECT_EQ(Scenes::CurrentIndex(), 10);
    EXPECT_NE(UIController::UC.Get(), before) << "a fresh level";
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Restart", "Level10"), 1u);
    UI().GoToMainMenu();
    s.Frames(2);
    EXPECT_EQ(Scenes::CurrentIndex(), 0);
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "GoToMainMenu", "Level10"), 1u);
}

// Runs a whole level without the ads or the exit and rate-us manager of the start scene, so the
// pause, end and leave paths must all cope with their absence. Index 0 is then loaded without menu
// content, so DirectLS is still set at the end.
TEST_F(LevelScreens, ALevelOpenedOnItsOwnRunsPausesEndsAndLeaves) {
    OpenLevel(6);
    Run(5.5);
    UI().PauseGame();
    UI().ResumeGame();
    UI().LevelFailed();
    Run(0.5);
    UI().LoadNextLevel();
    Run(5.5);
    EXPECT_EQ(Scenes::CurrentIndex(), 0);
    EXPECT_TRUE(MainMenuController::DirectLS) << "no start scene content read it";
    EXPECT_EQ(AnalyticsService::Count("LevelProgression", "Fail", "Level6"), 1u);
}

}  // namespace
}  // namespace hg::screens_test
