// The exit panel on the back key and the rate-us panel offered as levels are completed.
#include <optional>

#include "ScreensTestSupport.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "player/PlayerController.h"
#include "screens/ApplicationManager.h"
#include "screens/SC_Manager.h"
#include "screens/StoreLinks.h"
#include "screens/UIController.h"

namespace hg::screens_test {
namespace {

// Only scene 0 builds the exit and rate-us panels; scenes 1 to 10 hold just a level. Tests
// therefore open the start scene first and rely on the manager and its panels living on through
// later loads. Without that first step Manager() would have no instance to return.
class ExitAndRate : public ScreensTest {
protected:
    ExitAndRate() {
        scenes[0] = [this](SceneMaker& m) {
            start.Build(m);
            AddAds(m);
            panels.Build(m);
        };
        for (int i = 1; i <= 10; ++i) scenes[i] = [this](SceneMaker& m) { level.Build(m); };
    }
    void OpenStart() {
        LoadNow(0);
        s.Frames(1);
    }
    // Opens level `index` and completes it, as its level manager would.
    void Complete(int index) {
        LoadNow(index);
        s.Frames(1);
        UIController::UC->LevelComplete();
    }
    // Press and release each get a frame, so a second call counts as a new press and not as one
    // long hold.
    void PressBack() {
        Input::InjectKey(Key::Escape, true);
        s.Frames(1);
        Input::InjectKey(Key::Escape, false);
        s.Frames(1);
    }
    SC_Manager& Manager() { return *SC_Manager::SC_Instance; }
    bool Offered() const { return Active(panels.rateRoot); }

    StartScene start;
    LevelScene level;
    ExitAndRateUs panels;
};

TEST_F(ExitAndRate, FreshInstallAnsweringNotNowOffersOnLevelOneThenEveryFourthCompletion) {
    OpenStart();
    struct Step { int level; bool offered; int count; };
    // The count is what the store holds right after the completion, before any answer. Levels 2, 3
    // and 4 raise it to 3; the fourth completion, level 5, offers again and sets it back to 0.
    const Step steps[] = {
        {1, true, 0},   // unlocks level 2
        {1, true, 0},   // still two levels open
        {2, false, 1},
        {3, false, 2},
        {4, false, 3},
        {5, true, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.level);
        Complete(step.level);
        EXPECT_EQ(Offered(), step.offered);
        EXPECT_EQ(Prefs::GetInt("PlayedLevelsCount", 0), step.count);
        if (!step.offered) continue;
        Manager().RPU_NotNow();
        // A button stays disabled while its panel closes, so a second tap cannot answer twice.
        // Both must work again afterwards, because the same panel serves the next offer.
        EXPECT_FALSE(Interactable(panels.notNowButton));
        Run(1.1);
        EXPECT_FALSE(Offered());
        EXPECT_TRUE(Interactable(panels.notNowButton));
        EXPECT_TRUE(Interactable(panels.rateButton));
    }
}

TEST_F(ExitAndRate, TheRateButtonRetiresTheOfferForGood) {
    OpenStart();
    Complete(1);
    ASSERT_TRUE(Offered());
    Manager().RPU_RateUS();
    // The default of -1 tells a stored 0 from a missing key. No frame has passed yet, so the
    // choice survives an app closed at this moment.
    EXPECT_EQ(Prefs::GetInt("isShowRateUs", -1), 0) << "stored at once";
    Run(1.1);
    EXPECT_FALSE(Offered());
    EXPECT_EQ(Application::OpenedAddresses(), std::vector<std::string>{StoreLinks::GamePage()});

    // The app starts again: the store is read from disk by a new manager.
    SceneObject::Destroy(Manager().Owner());
    s.Frames(1);
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(s.DataDir()).Ok());
    // Makes completing level 1 look like a fresh install, which would bring the offer. If none
    // comes, the stored 0 is the reason.
    Prefs::DeleteKey("LevelsUnlocked");
    OpenStart();
    EXPECT_FALSE(Manager().ShowRateUs);
    Complete(1);
    EXPECT_FALSE(Offered());
}

TEST_F(ExitAndRate, OnlyAStoredOneOrNothingLetsTheOfferThrough) {
    struct Case { std::optional<int> stored; bool offered; };
    // The case with nothing stored has to come first, since no step deletes the key that the later
    // cases write.
    for (const Case& c : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{5, false}}) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing");
        if (c.stored) Prefs::SetInt("isShowRateUs", *c.stored);
        // Two open levels satisfy the offer's other condition, so the result depends on the stored
        // flag alone.
        Prefs::SetInt("LevelsUnlocked", 2);
        OpenStart();
        EXPECT_EQ(Manager().ShowRateUs, c.offered);
        Manager().RateUsPanelEvent();
        EXPECT_EQ(Offered(), c.offered);
        // The manager outlives scene loads and a later copy gives way to it, so without this the
        // next case would still see the flag read in this one.
        SceneObject::Destroy(Manager().Owner());
        s.Frames(1);
    }
}

TEST_F(ExitAndRate, BackKeyTwiceOpensOnePanelWithOneInterstitialAndNoUnfreezesTheMenu) {
    OpenStart();
    // Counted after the start scene has opened, so only requests caused by the back key make up
    // the difference.
    const size_t interstitials = AdRequests("InterstitialAd Called");
    PressBack();
    PressBack();
    EXPECT_EQ(AdRequests("InterstitialAd Called"), interstitials + 1);
    EXPECT_TRUE(Active(panels.exitRoot));
    EXPECT_TRUE(panels.exitPanel->Get<TweenPanel>()->IsOpen());
    EXPECT_TRUE(Interactable(panels.noButton));
    EXPECT_EQ(Time::TimeScale(), 0);

    Manager().EP_NoEvent();
    EXPECT_FALSE(Interactable(panels.noButton));
    Run(1.1);
    EXPECT_FALSE(Active(panels.exitRoot));
    EXPECT_EQ(Time::TimeScale(), 1);
    PressBack();
    EXPECT_TRUE(Active(panels.exitRoot)) << "the panel opens again once closed";
}

TEST_F(ExitAndRate, NoWhileALevelIsPausedRunsItAgainBehindThePausePanel) {
    OpenStart();
    LoadNow(3);
    s.Frames(1);
    UIController::UC->PauseGame();
    s.Frames(1);
    PressBack();
    EXPECT_EQ(Time::TimeScale(), 0);
    Manager().EP_NoEvent();
    Run(1.2);
    // No does not return to the paused state: it sets the time scale to 1 and shows the controls,
    // while the pause panel stays up.
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(level.player->Get<PlayerController>()->timeScale, 1);
    EXPECT_TRUE(Active(level.controls));
    EXPECT_TRUE(Active(level.pausePanel));
}

TEST_F(ExitAndRate, YesQuitsTheApp) {
    OpenStart();
    PressBack();
    EXPECT_FALSE(s.GetEngine().QuitRequested());
    Manager().EP_YesEvent();
    EXPECT_TRUE(s.GetEngine().QuitRequested());
}

TEST_F(ExitAndRate, TheQuitButtonQuitsTheApp) {
    s.Add<ApplicationManager>().Quit();
    EXPECT_TRUE(s.GetEngine().QuitRequested());
}

TEST_F(ExitAndRate, TheFirstManagerLivesAndLaterCopiesRemoveThemselves) {
    OpenStart();
    const SC_Manager* first = SC_Manager::SC_Instance.Get();
    LoadNow(2);
    s.Frames(1);
    LoadNow(0);
    // With no frame since the load, two managers exist when the key arrives. The single ad request
    // below shows that only one of them answered it.
    PressBack();  // in the copy's first frame, before it is gone
    EXPECT_EQ(SC_Manager::SC_Instance.Get(), first);
    int managers = 0;
    for (SceneObject* o : SceneTestContext::AllObjects()) managers += o->Get<SC_Manager>() != nullptr;
    EXPECT_EQ(managers, 1);
    EXPECT_EQ(AdRequests("InterstitialAd Called"), 1u);
}

}  // namespace
}  // namespace hg::screens_test
