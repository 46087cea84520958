/*
 * Exercises the level's manager: start-up, countdown, pause, cash, lockpicks, objectives, thunder,
 * button forwarding and levels that lack a player or screen. Each test builds a LevelScene, sets
 * fields on the manager, calls it as the game would and then steps time by frames or seconds.
 * Results are read from the manager, the screen's labels and panels, the stored preferences and
 * the time scale. Delayed endings are checked from both sides, shortly before and shortly after
 * they are due.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "LevelTestScene.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace hg {

// Answers the player's action button, as the player script does.
class ActionButtonProbe final : public Behaviour {
public:
    // Counts the calls that arrive, so a press delivered twice would show up too.
    int presses = 0;
    void DynamicActionButton() { ++presses; }
    // The method is registered by name because the manager does not know this type; the name is
    // the only link between the two.
    static void Describe(TypeInfo<ActionButtonProbe>& t) {
        t.base<Behaviour>().method("DynamicActionButton", &ActionButtonProbe::DynamicActionButton);
    }
};
HG_REGISTER_TYPE(ActionButtonProbe)

namespace level_test {
namespace {

// The scene is built without a manager so that leftovers can be set up first. isGameOver is static
// and the time scale is global, so both survive from one level to the next and must be reset on
// creation. The cash is different: it is replaced in the first frame, which is why the 20 set in
// between does not last.
TEST(LevelStart, CreationResumesTheGameAndTheFirstFrameStartsTheCashAt500) {
    LevelScene level({.manager = false});
    level.controller->timeScale = 0;  // as an earlier level's end left it
    Time::SetTimeScale(0);
    GameManager::isGameOver = true;
    GameManager& gm = level.AddManager();
    gm.cashEarned = 20;
    EXPECT_EQ(GameManager::GM.Get(), &gm);
    EXPECT_FALSE(GameManager::isGameOver);
    EXPECT_EQ(level.controller->timeScale, 1);
    EXPECT_EQ(Time::TimeScale(), 1);

    level.s.Frames(1);
    EXPECT_EQ(gm.cashEarned, 500);
    EXPECT_EQ(LevelScene::Text(level.ui->cash_text_UI), "500$");
    EXPECT_EQ(Screen::Requested().width, 1200);
    EXPECT_EQ(Screen::Requested().height, 720);
    EXPECT_TRUE(Screen::FullScreen());
    EXPECT_EQ(Time::TimeScale(), 1);  // the screen's intro freeze lasts one frame
}

// The clock stops once it drops below 1, not at 0, and the failure follows two seconds later. The
// label already reads 00:00 by then, since fractions are dropped.
TEST(Countdown, ShowsMinutesAndSecondsAndFailsTheLevelTwoSecondsAfterItRunsOut) {
    LevelScene level;
    GameManager& gm = *level.gm;
    auto& label = level.s.Add<UILabel>("Timer");
    gm.timertext2 = &label;  // timertext left empty: that label is skipped
    gm.Level_clockTime = 65.5f;
    gm.allowTimer = true;

    level.s.Frames(1);
    EXPECT_EQ(label.text, "01:05");
    // At 60 frames a second, going from 65.5 to below 1 takes about 3,900 frames. The limit of
    // 5000 only keeps a clock that never runs from looping forever.
    for (int frame = 0; frame < 5000 && gm.Level_clockTime >= 1; ++frame) level.s.Frames(1);
    // One frame is about 0.017 s, so the first value below 1 lies between roughly 0.98 and 1.
    EXPECT_NEAR(gm.Level_clockTime, 0.98f, 0.02f);
    EXPECT_EQ(label.text, "00:00");
    EXPECT_FALSE(gm.allowTimer);

    level.s.Simulate(1.9);
    EXPECT_FALSE(level.Frozen());
    EXPECT_EQ(LevelScene::EndPanelsAsked("Fail"), 0u);
    level.s.Simulate(0.2);
    EXPECT_TRUE(level.Frozen());
    EXPECT_EQ(LevelScene::EndPanelsAsked("Fail"), 1u);
    EXPECT_TRUE(level.ui->LevelFailedPanel->ActiveSelf());
    EXPECT_EQ(label.text, "00:00");
}

// For 125.9 the fraction goes first, leaving 125 seconds, or 2 minutes and 5. Minutes are padded
// to two digits but not cut to them, so 6001 seconds gives 100:01.
TEST(Countdown, TextKeepsTwoDigitsAndDropsTheFraction) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {{125.9f, "02:05"}, {65.5f, "01:05"}, {59.99f, "00:59"}, {0.98f, "00:00"},
                          {600, "10:00"},    {6001, "100:01"}};
    for (const Case& c : cases) EXPECT_EQ(CountdownText(c.seconds), c.text) << c.seconds;
}

// The end is requested while the game is paused and its one-second wait runs on game time. The
// three seconds simulated during the pause therefore count for nothing, and the full second is
// still to come after resuming.
TEST(Pause, StopsTheCountdownAndPostponesAPendingEnd) {
    LevelScene level;
    GameManager& gm = *level.gm;
    gm.Level_clockTime = 30;
    gm.allowTimer = true;
    level.s.Frames(1);

    gm.PauseGame(0);
    // The pause takes hold on the next frame, so a frame has to pass before the level counts as
    // frozen and the remaining time is noted.
    level.s.Frames(1);
    ASSERT_TRUE(level.Frozen());
    const float left = gm.Level_clockTime;
    gm.LevelComplete_Direct(1);
    level.s.Simulate(3);
    EXPECT_FLOAT_EQ(gm.Level_clockTime, left);
    EXPECT_EQ(LevelScene::EndPanelsAsked("Complete"), 0u);

    gm.PauseGame(1);
    level.s.Simulate(0.9);
    EXPECT_FALSE(level.Frozen());
    EXPECT_EQ(LevelScene::EndPanelsAsked("Complete"), 0u);
    // The countdown must move again as well: 0.9 s have passed, and the bound of 0.8 leaves some
    // slack for the frame in which the game resumes.
    EXPECT_LT(gm.Level_clockTime, left - 0.8f);
    level.s.Simulate(0.2);
    EXPECT_TRUE(level.Frozen());
    EXPECT_EQ(LevelScene::EndPanelsAsked("Complete"), 1u);
    EXPECT_TRUE(GameManager::isGameOver);
}

// The limits are tested against the cash held before the call, not against the result. From 995,
// adding 10 is allowed and gives 1005, after which the next 10 is refused. Likewise 20 minus 50
// gives -30, and the second 50 is refused.
TEST(Cash, AddingStopsAboveNineHundredNinetyNineAndSpendingAtZero) {
    struct Case {
        const char* what;
        float start;
        bool adding;
        float amount;
        int times;
        float expected;
        const char* text;  // the counter after the calls
    };
    const Case cases[] = {
        {"one addition overshoots 999, the next is ignored", 995, true, 10, 2, 1005, "1005$"},
        {"at exactly 999 cash is still added", 999, true, 10, 1, 1009, "1009$"},
        {"fractions show as they are", 500, true, 12.5f, 1, 512.5f, "512.5$"},
        {"spending may go negative once", 20, false, 50, 2, -30, "-30$"},
        {"nothing is spent at 0", 0, false, 10, 1, 0, "500$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelScene level;
        level.s.Frames(1);
        GameManager& gm = *level.gm;
        gm.cashEarned = c.start;
        for (int i = 0; i < c.times; ++i) c.adding ? gm.AddCash(c.amount) : gm.RemoveCash(c.amount);
        EXPECT_FLOAT_EQ(gm.cashEarned, c.expected);
        EXPECT_EQ(LevelScene::Text(level.ui->cash_text_UI), c.text);
        const bool changed = c.expected != c.start;
        // The stored value must appear exactly when the cash changed, so a refused call may not
        // write the preference either.
        EXPECT_EQ(Prefs::HasKey("CashEarned"), changed);
        if (changed) {
            EXPECT_FLOAT_EQ(Prefs::GetFloat("CashEarned"), c.expected);
        }
    }
}

// The cash must reach 510 in all three set-ups: an empty list, a list whose entry refers to
// nothing, and a working source. The sound is an extra that must never hold up the payment.
TEST(Cash, TheCashSoundPlaysWhenThereIsOneAndIsSkippedOtherwise) {
    enum class Sound { NoEntries, EmptyEntry, Source };
    for (Sound sound : {Sound::NoEntries, Sound::EmptyEntry, Sound::Source}) {
        SCOPED_TRACE(static_cast<int>(sound));
        LevelScene level;
        level.s.Frames(1);
        GameManager& gm = *level.gm;
        AudioSource* source = nullptr;
        if (sound == Sound::EmptyEntry) gm.audioManager = {Ref<AudioSource>()};
        if (sound == Sound::Source) {
            source = &level.s.Add<AudioSource>("CashSound");
            source->SetClip("audio/test_chime.ogg");
            gm.audioManager = {source};
        }
        gm.AddCash(10);
        EXPECT_FLOAT_EQ(gm.cashEarned, 510);
        EXPECT_EQ(LevelScene::Text(level.ui->cash_text_UI), "510$");
        if (source) {
            EXPECT_TRUE(source->IsPlaying());
        }
    }
}

// As with cash, the count before the call decides: 99 still takes all 5 and ends at 104, while 100
// takes none. No frame is run here, so the label stays blank unless the call itself writes it.
TEST(Lockpicks, AddedBelowAHundredAndSpentAboveZero) {
    struct Case {
        int start;
        bool adding;
        int amount;
        int expected;
        const char* text;
    };
    const Case cases[] = {
        {99, true, 5, 104, "104"},  // the whole amount, past 100
        {100, true, 1, 100, ""},    // full: nothing added, nothing shown
        {0, false, 1, 0, ""},       // none to spend
        {1, false, 1, 0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        LevelScene level;
        GameManager& gm = *level.gm;
        gm.lockpickCount = c.start;
        c.adding ? gm.AddLockPick(c.amount) : gm.RemoveLockPick(c.amount);
        EXPECT_EQ(gm.lockpickCount, c.expected);
        EXPECT_EQ(LevelScene::Text(level.ui->lockPick_Count_UI), c.text);
    }
}

// The tally and its label work in both runs; only the ending depends on allKilledComplete. It is
// checked at 0.9 s and again at 1.1 s around the one-second delay.
TEST(Objectives, DefeatingEveryEnemyCompletesTheLevelOneSecondLaterOnlyWhenAsked) {
    for (bool allKilledComplete : {false, true}) {
        SCOPED_TRACE(allKilledComplete);
        LevelScene level;
        GameManager& gm = *level.gm;
        gm.levelEnemies = 3;
        gm.allKilledComplete = allKilledComplete;
        level.s.Frames(1);
        gm.EnemyKilled();
        gm.EnemyKilled();
        EXPECT_EQ(LevelScene::Text(level.ui->people_text_UI), "2 / 3");
        gm.EnemyKilled();
        EXPECT_EQ(LevelScene::Text(level.ui->people_text_UI), "3 / 3");
        level.s.Simulate(0.9);
        EXPECT_FALSE(level.Frozen());
        level.s.Simulate(0.2);
        EXPECT_EQ(level.Frozen(), allKilledComplete);
        EXPECT_EQ(LevelScene::EndPanelsAsked("Complete"), allKilledComplete ? 1u : 0u);
        EXPECT_EQ(level.ui->LevelCompletePanel->ActiveSelf(), allKilledComplete);
    }
}

TEST(Objectives, EveryCheckThatFindsTheTallyEqualStartsAnotherEnd) {
    // Cash added after the last kill checks the objective again: a second end routine
    // waits its own second, and shows itself once the level is resumed.
    for (bool cashAfterLastKill : {false, true}) {
        SCOPED_TRACE(cashAfterLastKill);
        LevelScene level;
        GameManager& gm = *level.gm;
        gm.levelEnemies = 1;
        gm.allKilledComplete = true;
        level.s.Frames(1);
        gm.EnemyKilled();
        level.s.Simulate(0.5);
        // The first end is due 1 s after the kill, while this call starts a second one due at 1.5
        // s. The level freezes at 1 s, so the second is left with about half a second to wait,
        // which it completes after the level is resumed.
        if (cashAfterLastKill) gm.AddCash(10);
        level.s.Simulate(0.6);
        ASSERT_TRUE(level.Frozen());

        level.ui->ResumeGame();
        level.s.Simulate(1);
        EXPECT_EQ(level.Frozen(), cashAfterLastKill);
        EXPECT_EQ(LevelScene::EndPanelsAsked("Complete"), cashAfterLastKill ? 2u : 1u);
    }
}

// One round is a wait of 5 s and three steps of 0.1 s, 5.3 s in all. Eleven seconds of frames hold
// two rounds, which end at about 10.6 s, and stop well before a third flash at about 15.6 s.
TEST(Thunder, FlashesEveryFivePointThreeSecondsOfRealTimeAlsoWhilePaused) {
    LevelScene level;
    GameManager& gm = *level.gm;
    level.s.Frames(1);
    // The starting colour differs from both the white and the grey of the flashes, so the first
    // flash is sure to register as a change.
    RenderSettings::ambientLight = Color{0.2f, 0.2f, 0.2f, 1};
    // Pausing first proves that the routine waits on real time: on game time no change would ever
    // come.
    gm.PauseGame(0);
    gm.StartRoutine("Thunder");

    // A change of the ambient light: when (seconds of real time) and to what.
    struct Change {
        double at;
        Color to;
    };
    std::vector<Change> changes;
    Color last = RenderSettings::ambientLight;
    for (int frame = 1; frame <= 11 * 60; ++frame) {
        level.s.Frames(1);
        if (!(RenderSettings::ambientLight == last)) {
            last = RenderSettings::ambientLight;
            changes.push_back({frame / 60.0, last});
        }
    }
    EXPECT_TRUE(level.Frozen());
    const Color white{1, 1, 1, 1};
    const Color grey{0.5f, 0.5f, 0.5f, 1};
    // The time since the change before. Each wait ends on the first frame after its
    // time, so each step may come a frame late.
    const Change expected[] = {{5.0, white}, {0.1, grey}, {0.1, white}, {0.1, grey},
                               {5.0, white}, {0.1, grey}, {0.1, white}, {0.1, grey}};
    // The count must match before the loop, as the loop indexes expected by the recorded changes.
    ASSERT_EQ(changes.size(), std::size(expected));
    double previous = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        // The tolerance of one and a half frames accepts a step that comes one frame late but not
        // two.
        EXPECT_NEAR(changes[i].at - previous, expected[i].at, 1.5 / 60);
        EXPECT_EQ(changes[i].to, expected[i].to);
        previous = changes[i].at;
    }
}

TEST(Buttons, ReachThePlayersControllerAndItsScript) {
    LevelScene level;
    GameManager& gm = *level.gm;
    auto& probe = level.player->Add<ActionButtonProbe>();
    level.s.Frames(1);

    gm.PauseGame(0);
    // The controller's own scale changes at once, whereas the level is only frozen after the next
    // frame, hence the frame between the two checks.
    EXPECT_EQ(level.controller->timeScale, 0);
    level.s.Frames(1);
    EXPECT_TRUE(level.Frozen());
    gm.PauseGame(1);
    level.s.Frames(1);
    EXPECT_FALSE(level.Frozen());

    gm.LockUnlockPlayerMovement(true);
    EXPECT_TRUE(level.controller->lockMovement);
    gm.LockUnlockPlayerMovement(false);
    EXPECT_FALSE(level.controller->lockMovement);

    // The starting mode is read and not assumed; the test only requires that one call flips it and
    // a second restores it.
    const bool walking = level.controller->isWalkOnly;
    gm.WalkRun();
    EXPECT_NE(level.controller->isWalkOnly, walking);
    gm.WalkRun();
    EXPECT_EQ(level.controller->isWalkOnly, walking);

    gm.DynamicActionButton();
    EXPECT_EQ(probe.presses, 1);
}

// Without a player or screen the forwarding calls have nobody to reach and the labels are absent,
// yet every call must return and the totals must still be kept. A delayed failure must also still
// freeze the level.
TEST(MissingPieces, ALevelWithoutPlayerOrScreenStillCountsPausesAndEnds) {
    LevelScene level({.player = false, .screen = false});
    GameManager& gm = *level.gm;
    gm.levelEnemies = 1;
    level.s.Frames(1);
    // The order matters for the totals: cash goes from 500 to 505 to 504, and lockpicks from 0 to
    // 2 to 1. The pause is lifted by the call right after it, so time runs again for the delayed
    // end below.
    const std::vector<std::function<void()>> calls = {
        [&] { gm.AddCash(5); },          [&] { gm.RemoveCash(1); },
        [&] { gm.AddLockPick(2); },      [&] { gm.RemoveLockPick(1); },
        [&] { gm.EnemyKilled(); },       [&] { gm.PauseGame(0); },
        [&] { gm.PauseGame(1); },        [&] { gm.LockUnlockPlayerMovement(true); },
        [&] { gm.WalkRun(); },           [&] { gm.DynamicActionButton(); },
        [&] { gm.ConversationComplete(); }, [&] { gm.ConversationUpdate(); },
    };
    for (const auto& call : calls) call();
    EXPECT_FLOAT_EQ(gm.cashEarned, 504);
    EXPECT_EQ(gm.lockpickCount, 1);
    EXPECT_EQ(gm.enemiesDefeated, 1);

    gm.LevelFailed_Direct(1);
    level.s.Simulate(0.9);
    EXPECT_FALSE(level.Frozen());
    level.s.Simulate(0.2);
    EXPECT_TRUE(level.Frozen());
}

// The fields are reached through the type description, by name, as a loader of saved data would.
// Setting the empty value succeeds, setting a real object id is refused with an error, and the
// last read shows that the refusal left the field empty.
TEST(UnbuiltTargets, TheFourFieldsReadAsNoneAndTakeOnlyNoneUntilTheirClassesExist) {
    LevelScene level({.player = false, .screen = false});
    Object& gm = *level.gm;
    const ValueList noObjects;
    struct Case {
        const char* field;
        Value empty;  // what it reads as, and the only value it takes
        Value something;
    };
    const Case cases[] = {
        {"currentAreaOfBreak", Value(ObjectId{}), Value(gm.Id())},
        {"currentItem", Value(ObjectId{}), Value(gm.Id())},
        {"CurrentInteractableObject", Value(ObjectId{}), Value(gm.Id())},
        {"InteractableObjectsInRange", Value(noObjects), Value(ValueList{Value(gm.Id())})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldDesc* field = TypeDescOf<GameManager>().FindField(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->get(&gm), c.empty);
        EXPECT_TRUE(field->set(&gm, c.empty).Ok());
        EXPECT_FALSE(field->set(&gm, c.something).Ok());
        EXPECT_EQ(field->get(&gm), c.empty);
    }
}

}  // namespace
}  // namespace level_test
}  // namespace hg
