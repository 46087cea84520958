// The start scene's three entries, and the loading panels' dressing.
#include <cmath>

#include "ScreensTestSupport.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "screens/MainMenuController.h"
#include "screens/RotateLoading.h"
#include "screens/hintLoading.h"

namespace hg::screens_test {
namespace {

struct Entry {
    const char* name;
    bool isSecondLoad;
    bool directLS;
    // Together with shownBy this brackets the moment the menu appears: still hidden at the first
    // time, visible by the second. A value of 0 skips the check that it is hidden.
    double hiddenUntil;  // seconds the main menu stays hidden
    double shownBy;
};
// The full opening on the first start and after the last level, the short one on a
// return from a level, level selection at once after a next-level button.
const Entry kEntries[] = {
    {"FirstStart", false, false, 11.8, 12.2},
    {"BackFromALevel", true, false, 0.9, 1.2},
    {"NextLevel", true, true, 0, 1.0 / 60},
};

// GoogleTest finds this overload through the namespace of Entry and prints the name in its
// messages instead of the raw bytes.
void PrintTo(const Entry& e, std::ostream* os) { *os << e.name; }

class StartEntry : public ScreensTest, public ::testing::WithParamInterface<Entry> {};

TEST_P(StartEntry, ShowsTheMenuAfterItsOpening) {
    const Entry& e = GetParam();
    // The statics must be set before the load, since they decide which opening the scene plays.
    MainMenuController::isSecondLoad = e.isSecondLoad;
    MainMenuController::DirectLS = e.directLS;
    StartScene start;
    // The recipe refers to the local `start`, so the scene may be loaded only while this test body
    // runs.
    scenes[0] = [&](SceneMaker& m) { start.Build(m); };
    LoadNow(0);
    if (e.hiddenUntil > 0) {
        Run(e.hiddenUntil);
        EXPECT_FALSE(Active(start.mainMenu));
    }
    // Runs just the rest of the bracket; for the first start that is 12.2 - 11.8 = 0.4 seconds.
    Run(e.shownBy - e.hiddenUntil);
    EXPECT_TRUE(Active(start.mainMenu));
    EXPECT_EQ(Active(start.mmPanel), !e.directLS);
    EXPECT_EQ(Active(start.lsPanel), e.directLS);
    EXPECT_FALSE(Active(start.disclaimer));
    // The flags are left ready for the next visit: DirectLS is used up by one load, so without a
    // new request the next load matches the "BackFromALevel" entry.
    EXPECT_TRUE(MainMenuController::isSecondLoad);
    EXPECT_FALSE(MainMenuController::DirectLS);
    // Longer than the longest opening in the table, so a splash that is still active was not
    // merely waiting for its end.
    Run(13);
    EXPECT_EQ(Active(start.splash), e.directLS) << "the opening hides its own object when it ends";
}

// Test names may hold only letters, digits and underscores and must be unique within the suite,
// which also applies to the name of a new entry.
INSTANTIATE_TEST_SUITE_P(Screens, StartEntry, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return std::string(info.param.name); });

class StartScreens : public ScreensTest {};

TEST_F(StartScreens, ShortOpeningHidesTheDisclaimerTextFromTheSecondFrame) {
    MainMenuController::isSecondLoad = true;
    StartScene start;
    scenes[0] = [&](SceneMaker& m) { start.Build(m); };
    LoadNow(0);
    s.Frames(1);
    EXPECT_TRUE(Active(start.disclaimerText));
    s.Frames(1);
    EXPECT_FALSE(Active(start.disclaimerText));
    EXPECT_TRUE(Active(start.disclaimer));
}

TEST_F(StartScreens, DirectEntryHidesTheFirstLevelSelectionItem) {
    MainMenuController::isSecondLoad = true;
    MainMenuController::DirectLS = true;
    StartScene start;
    scenes[0] = [&](SceneMaker& m) { start.Build(m); };
    LoadNow(0);
    s.Frames(1);
    // ActiveSelf reads the item's own flag, so the check cannot pass merely because a parent is
    // inactive.
    EXPECT_FALSE(start.lsItems[0]->ActiveSelf());
    EXPECT_FALSE(start.splash->Get<UIImage>()->Enabled()) << "the splash image is off, its object stays";
}

TEST_F(StartScreens, SpinnerTurnsEveryFrameAlsoWhenFrozen) {
    SceneObject& spinner = s.Object("Spinner");
    spinner.Add<RotateLoading>().speed = 150;
    Time::SetTimeScale(0);
    s.Frames(10);
    // DeltaAngle gives the shortest turn, so a z angle of 340 reads as -20, and std::abs accepts
    // either direction of spin.
    EXPECT_NEAR(std::abs(Math::DeltaAngle(0, spinner.GetTransform().LocalEulerAngles().z)), 20, 1e-3);
}

// Each ShowHints run makes one step, and 3.1 seconds are enough to finish it. With two hints, the
// first run shows hints[1], the second passes the end, sets the index to -1 and leaves the text
// alone, and the third steps from -1 to hints[0].
TEST_F(StartScreens, HintsStepInOrderAndBadIndicesShowNothing) {
    auto& hints = s.Add<hintLoading>();
    auto& label = s.Object("HintText").Add<UILabel>();
    label.text = "from the scene";
    hints.hint_text = label.Owner();
    hints.hints = {"Crouch to pass unseen", "Lockpicks open cars"};
    hints.isLinear = true;

    hints.StartRoutine("ShowHints");
    Run(3.1);
    EXPECT_EQ(label.text, "Lockpicks open cars");
    hints.StartRoutine("ShowHints");
    Run(3.1);
    EXPECT_EQ(hints.hintsIndex, -1) << "past the last hint the next step starts over";
    EXPECT_EQ(label.text, "Lockpicks open cars");
    hints.StartRoutine("ShowHints");
    Run(3.1);
    EXPECT_EQ(label.text, "Crouch to pass unseen");

    // Frozen, the wait falls back to real time. A stored index below zero and a panel
    // without hints change no text.
    Time::SetTimeScale(0);
    // One step from -7 still gives no valid index, so it is reset to -1 and the label keeps its
    // text.
    hints.hintsIndex = -7;
    hints.StartRoutine("ShowHints");
    Run(3.1);
    EXPECT_EQ(hints.hintsIndex, -1);
    // With the order no longer linear and no hints to choose from, the run must leave both the
    // index and the text as they were.
    hints.hints.clear();
    hints.isLinear = false;
    hints.StartRoutine("ShowHints");
    Run(3.1);
    EXPECT_EQ(hints.hintsIndex, -1);
    EXPECT_EQ(label.text, "Crouch to pass unseen");
}

}  // namespace
}  // namespace hg::screens_test
