/*
 * Checks the tweens that move UI and scene objects over time: TweenPanel, which opens and closes,
 * and the element tweens for position, scale and rotation. Tests start a tween, simulate a stretch
 * of seconds and compare where it stands with the share of its duration that has passed. Finished
 * tweens are counted through a Counter hooked to onFinished. Tweens run on game time unless
 * ignoreTimeScale is set, and the time scale is shared state, so tests that freeze it set it back
 * to 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestScene.h"
#include "platform/ui/TweenPanel.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/TweenRotation.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UIButton.h"

namespace hg::test {
namespace {

constexpr float kNear = 1e-3f;

// Builds a closed panel whose linear ease over one second makes openness equal to the seconds
// played, so tests can read times as fractions.
TweenPanel& MakePanel(SceneTestContext& s, bool realTime) {
    TweenPanel& p = s.Add<TweenPanel>("Panel");
    p.duration = 1;
    p.ease = Ease::Linear;
    p.ignoreTimeScale = realTime;
    p.animatePosition = true;
    p.closedPosition = Vec3(0, -200, 0);
    p.openPosition = Vec3(0, 0, 0);
    // Puts the panel at its closed end at once, without playing the way there.
    p.Snap(false);
    return p;
}

TEST(TweenPanel, RealTimePanelTogglesOverItsDurationWhileTheGameIsFrozen) {
    SceneTestContext s;
    TweenPanel& p = MakePanel(s, true);
    Time::SetTimeScale(0);
    p.Toggle();
    EXPECT_TRUE(p.IsOpen());
    s.Simulate(0.5);
    EXPECT_NEAR(p.Openness(), 0.5f, kNear);
    EXPECT_NEAR(p.alpha, 0.5f, kNear);
    // Half way from -200 to 0.
    EXPECT_NEAR(p.GetTransform().LocalPosition().y, -100, 0.5f);
    // Runs 0.05 s past the end, so the exact comparison below also shows that openness stops at 1.
    s.Simulate(0.55);
    EXPECT_FLOAT_EQ(p.Openness(), 1);
    EXPECT_FLOAT_EQ(p.GetTransform().LocalPosition().y, 0);
    p.Toggle();
    EXPECT_FALSE(p.IsOpen());
    s.Simulate(1.05);
    EXPECT_FLOAT_EQ(p.Openness(), 0);
    EXPECT_FLOAT_EQ(p.alpha, 0);
    // The time scale outlives this scene, so a frozen clock would carry over into the next test.
    Time::SetTimeScale(1);
}

TEST(TweenPanel, GameTimePanelStandsStillWhileTheGameIsFrozen) {
    SceneTestContext s;
    TweenPanel& p = MakePanel(s, false);
    Time::SetTimeScale(0);
    p.Toggle();
    s.Simulate(2);
    EXPECT_FLOAT_EQ(p.Openness(), 0);
    Time::SetTimeScale(1);
    // The two frozen seconds must not be caught up: half a second of game time gives exactly half
    // the way.
    s.Simulate(0.5);
    EXPECT_NEAR(p.Openness(), 0.5f, kNear);
}

TEST(TweenPanel, ToggledMidwayTurnsBackFromWhereItIs) {
    SceneTestContext s;
    TweenPanel& p = MakePanel(s, false);
    p.Toggle();
    s.Simulate(0.25);
    p.Toggle();
    s.Simulate(0.1);
    // 0.25 open less 0.1 on the way back. Had the panel restarted from its open end, it would
    // stand at 0.9.
    EXPECT_NEAR(p.Openness(), 0.15f, kNear);
    s.Simulate(0.2);
    EXPECT_FLOAT_EQ(p.Openness(), 0);
    EXPECT_FALSE(p.IsMoving());
}

TEST(TweenPanel, APanelToggledBeforeItsObjectFirstWakesKeepsTheToggle) {
    SceneTestContext s;
    SceneObject& o = s.Object("Later");
    // Deactivated before the panel is added, so the toggle reaches a panel that has not woken yet.
    // Waking must not put it back to closed.
    o.SetActive(false);
    TweenPanel& p = o.Add<TweenPanel>();
    p.duration = 1;
    p.Toggle();
    o.SetActive(true);
    EXPECT_TRUE(p.IsOpen());
    s.Simulate(1.05);
    EXPECT_FLOAT_EQ(p.Openness(), 1);
    EXPECT_FLOAT_EQ(p.alpha, 1);
}

TEST(TweenPanel, AClosedPanelLetsTapsThroughAndAnOpenOneCoversWhatIsUnder) {
    UiScene u;
    Counter& counter = u.s.Add<Counter>();
    u.Element("Button", Vec2(100, 100), Vec2(100, 100)).Add<UIButton>().onTap.Add(CallOn(counter, "Tap"));
    // Added after the button and as large as the screen, so it is drawn over the button and would
    // take its taps.
    SceneObject& cover = u.Element("Fade", Vec2(0, 0), Vec2(1024, 576));
    TweenPanel& fade = cover.Add<TweenPanel>();
    // With no duration, Open has its full effect by the next tap.
    fade.duration = 0;
    u.Tap(Vec2(150, 150));
    EXPECT_EQ(counter.taps, 1);
    fade.Open();
    u.Tap(Vec2(150, 150));
    EXPECT_EQ(counter.taps, 1);
}

struct Slide {
    SceneTestContext s;
    Counter* finished = nullptr;
    TweenPosition* tween = nullptr;
    Slide() {
        finished = &s.Add<Counter>();
        SceneObject& o = s.Object("Slider");
        tween = &o.Add<TweenPosition>();
        // Keeps the tween from starting by itself; PlayForward and PlayReverse enable it.
        tween->SetEnabled(false);
        tween->from = Vec3(0);
        // A distance of 100 in one second makes X() read as the percentage played.
        tween->to = Vec3(100, 0, 0);
        tween->duration = 1;
        tween->onFinished.Add(CallOn(*finished, "Tap"));
    }
    float X() const { return tween->GetTransform().LocalPosition().x; }
};

TEST(ElementTween, PlaysForwardThenInReverseAndResetsToItsBeginning) {
    Slide t;
    t.s.Simulate(0.5);
    EXPECT_FLOAT_EQ(t.X(), 0);  // disabled: it waits to be played
    t.tween->PlayForward();
    t.s.Simulate(0.5);
    EXPECT_NEAR(t.X(), 50, 0.1f);
    t.s.Simulate(0.6);
    EXPECT_FLOAT_EQ(t.X(), 100);
    // A tween that reaches its end disables itself, and its list is called once.
    EXPECT_FALSE(t.tween->Enabled());
    EXPECT_EQ(t.finished->taps, 1);

    t.tween->PlayReverse();
    // Playing in reverse starts from the end: 100 - 25 = 75.
    t.s.Simulate(0.25);
    EXPECT_NEAR(t.X(), 75, 0.1f);
    t.s.Simulate(0.8);
    EXPECT_FLOAT_EQ(t.X(), 0);
    // Arriving back at the beginning counts as finishing too.
    EXPECT_EQ(t.finished->taps, 2);

    t.tween->PlayForward();
    t.s.Simulate(0.5);
    t.tween->ResetToBeginning();
    // The reset moves the object at once, before another frame runs, and leaves the tween playing
    // forward.
    EXPECT_FLOAT_EQ(t.X(), 0);
    t.s.Simulate(0.25);
    EXPECT_NEAR(t.X(), 25, 0.1f);
}

TEST(ElementTween, PlayedTheOtherWayMidwayItTurnsBackFromWhereItIs) {
    Slide t;
    t.tween->PlayForward();
    t.s.Simulate(0.5);
    t.tween->PlayReverse();
    t.s.Simulate(0.25);
    // Half a second forward and a quarter back leave it at 25, not at 75 as a fresh start from the
    // far end would.
    EXPECT_NEAR(t.X(), 25, 0.1f);
    EXPECT_NEAR(t.tween->Progress(), 0.25f, 1e-3f);
    EXPECT_FALSE(t.tween->PlaysForward());
    t.tween->PlayForward();
    t.s.Simulate(0.25);
    EXPECT_NEAR(t.X(), 50, 0.1f);
    t.tween->SetEnabled(false);
    t.s.Simulate(0.25);
    EXPECT_NEAR(t.tween->Progress(), 0.5f, 1e-3f) << "a stopped tween keeps where it stood";
    EXPECT_EQ(t.finished->taps, 0);
}

// Sliders on objects of their own, all running in one scene.
struct Sliders {
    // Unlike Slide, the tweens here stay enabled, so they run from the first frame without being
    // played.
    SceneTestContext s;
    Counter* finished = nullptr;
    std::vector<TweenPosition*> tweens;
    explicit Sliders(int count) {
        finished = &s.Add<Counter>();
        for (int i = 0; i < count; ++i) {
            auto& t = s.Object("Slider" + std::to_string(i)).Add<TweenPosition>();
            t.to = Vec3(100, 0, 0);
            t.duration = 1;
            t.onFinished.Add(CallOn(*finished, "Tap"));
            tweens.push_back(&t);
        }
    }
    float X(int i) const { return tweens[static_cast<size_t>(i)]->GetTransform().LocalPosition().x; }
};

// Destroys its victim when called from an event list.
class Wrecker final : public Behaviour {
public:
    // Set by the test before the event fires, since Wreck dereferences it unchecked.
    Ref<SceneObject> victim;
    void Wreck() { SceneObject::Destroy(*victim); }
    // The method is registered under its name, because event entries find it by that text.
    static void Describe(TypeInfo<Wrecker>& t) { t.base<Behaviour>().method("Wreck", &Wrecker::Wreck); }
};
HG_REGISTER_TYPE(Wrecker)

TEST(ElementTween, StoppedMidwayItStaysWhereItWasAndOthersGoOn) {
    enum class Stop { Disable, DeactivateObject, Destroy };
    for (Stop how : {Stop::Disable, Stop::DeactivateObject, Stop::Destroy}) {
        Sliders t(3);
        t.s.Simulate(0.5);
        TweenPosition& middle = *t.tweens[1];
        switch (how) {
            case Stop::Disable: middle.SetEnabled(false); break;
            case Stop::DeactivateObject: middle.Owner().SetActive(false); break;
            case Stop::Destroy: SceneObject::Destroy(middle.Owner()); break;
        }
        t.s.Simulate(0.25);
        // After Destroy the stored pointer must not be followed, so the position is read for the
        // other two ways of stopping alone.
        if (how != Stop::Destroy) {
            EXPECT_NEAR(t.X(1), 50, 0.1f) << static_cast<int>(how);
        }
        // The neighbours must neither skip nor repeat a step when one between them drops out: 0.5
        // + 0.25 s gives 75.
        EXPECT_NEAR(t.X(0), 75, 0.1f) << static_cast<int>(how);
        EXPECT_NEAR(t.X(2), 75, 0.1f) << static_cast<int>(how);
        // The last slider moved into the stopped one's place: stopping it must still stop it.
        t.tweens[2]->SetEnabled(false);
        t.s.Simulate(0.5);
        EXPECT_NEAR(t.X(2), 75, 0.1f) << static_cast<int>(how);
        EXPECT_FLOAT_EQ(t.X(0), 100);
        // The first slider alone got to its end; the others were stopped at 50 and 75.
        EXPECT_EQ(t.finished->taps, 1) << static_cast<int>(how);
    }
}

TEST(ElementTween, StoppedThenStartedAgainItGoesOnFromWhereItStood) {
    for (bool sameFrame : {false, true}) {
        Sliders t(2);
        t.s.Simulate(0.5);
        t.tweens[0]->SetEnabled(false);
        // One pass runs a frame while the tween is stopped. The other stops and starts it between
        // two frames, so no update sees it disabled.
        if (!sameFrame) t.s.Frames(1);
        t.tweens[0]->SetEnabled(true);
        t.s.Simulate(0.25);
        // The pause adds nothing: 50 before it and 25 after it.
        EXPECT_NEAR(t.X(0), 75, 0.1f) << "same frame: " << sameFrame;
        t.tweens[0]->ResetToBeginning();
        EXPECT_FLOAT_EQ(t.X(0), 0);
        t.s.Simulate(0.25);
        EXPECT_NEAR(t.X(0), 25, 0.1f) << "same frame: " << sameFrame;
        t.s.Simulate(0.8);
        // Each slider finishes once. The first needs a full second again after its reset and gets
        // 0.25 + 0.8 s.
        EXPECT_EQ(t.finished->taps, 2) << "same frame: " << sameFrame;
    }
}

TEST(ElementTween, AFinishingTweensListCanStartAndDestroyOtherTweens) {
    Sliders t(3);
    TweenPosition& first = *t.tweens[0];
    TweenPosition& next = *t.tweens[1];
    TweenPosition& doomed = *t.tweens[2];
    // Finishes half a second before the doomed tween would, so that one is still running when it
    // is destroyed.
    first.duration = 0.5f;
    next.SetEnabled(false);
    Wrecker& wrecker = t.s.Add<Wrecker>();
    wrecker.victim = Ref<SceneObject>(doomed.Owner());
    // Both entries follow the Tap already in the list, so one call of the list counts, starts a
    // tween and destroys another while tweens are being updated.
    first.onFinished.Add(EventEntry{next.Id(), "TweenPosition", "PlayForward", {}});
    first.onFinished.Add(EventEntry{wrecker.Owner().Id(), "Wrecker", "Wreck", {}});
    t.s.Simulate(0.55);
    EXPECT_FLOAT_EQ(t.X(0), 100);
    EXPECT_TRUE(next.Enabled());
    t.s.Simulate(0.45);
    // It started when the first tween finished, at about 0.5 s, and has run for about half a
    // second by now. The wide tolerance allows for the frame in which it started.
    EXPECT_NEAR(t.X(1), 50, 2);
    t.s.Simulate(0.6);
    EXPECT_FLOAT_EQ(t.X(1), 100);
    EXPECT_EQ(t.finished->taps, 2);  // the destroyed one never finished
}

TEST(ElementTween, AFieldChangedWhileItRunsShowsFromItsNextStart) {
    Slide t;
    t.tween->PlayForward();
    t.s.Simulate(0.5);
    t.tween->to = Vec3(200, 0, 0);
    t.s.Simulate(0.25);
    // Still on the way to the old target of 100; heading for 200 it would stand at 150.
    EXPECT_NEAR(t.X(), 75, 0.1f);
    t.tween->ResetToBeginning();
    t.s.Simulate(0.25);
    // The reset starts the tween anew and takes up the changed field: a quarter of 200 is 50.
    EXPECT_NEAR(t.X(), 50, 0.2f);
}

TEST(ElementTween, GameTimeTweensStandStillAtTimeScaleZeroAndRealTimeOnesGoOn) {
    for (bool realTime : {false, true}) {
        Slide t;
        t.tween->ignoreTimeScale = realTime;
        Time::SetTimeScale(0);
        t.tween->PlayForward();
        t.s.Simulate(0.5);
        EXPECT_NEAR(t.X(), realTime ? 50.0f : 0.0f, 0.1f) << "real time: " << realTime;
        EXPECT_TRUE(t.tween->Enabled()) << "real time: " << realTime;
        EXPECT_EQ(t.finished->taps, 0) << "real time: " << realTime;
        // Set back inside the loop, both for the check below and for the next pass.
        Time::SetTimeScale(1);
        t.s.Simulate(0.25);
        // The real-time tween adds 25 to the 50 it made during the freeze, while the game-time one
        // makes its first 25.
        EXPECT_NEAR(t.X(), realTime ? 75.0f : 25.0f, 0.1f) << "real time: " << realTime;
    }
}

TEST(ElementTween, StylesAndDelayShapeWhereTheTweenIs) {
    struct Case {
        TweenStyle style;
        float delay;
        float duration;
        double seconds;
        float x;
        bool running;
    };
    // Loop after 1.25 s is 0.25 into its second run, at 25. PingPong is then on its way back, at
    // 100 - 25 = 75, and after 2.5 s it is half way forward again, at 50. A delay of 0.5 s leaves
    // half a second of motion out of one.
    const Case cases[] = {
        {TweenStyle::Once, 0, 1, 1.5, 100, false},
        {TweenStyle::Loop, 0, 1, 1.25, 25, true},
        {TweenStyle::PingPong, 0, 1, 1.25, 75, true},
        {TweenStyle::PingPong, 0, 1, 2.5, 50, true},
        {TweenStyle::Once, 0.5, 1, 0.5, 0, true},
        {TweenStyle::Once, 0.5, 1, 1.0, 50, true},
        // A duration of 0 arrives at once, after its delay.
        {TweenStyle::Once, 0, 0, 0.05, 100, false},
        {TweenStyle::Once, 0.5, 0, 0.25, 0, true},
        {TweenStyle::Once, 0.5, 0, 0.6, 100, false},
    };
    for (const Case& c : cases) {
        Slide t;
        t.tween->style = c.style;
        t.tween->delay = c.delay;
        t.tween->duration = c.duration;
        t.tween->PlayForward();
        t.s.Simulate(c.seconds);
        EXPECT_NEAR(t.X(), c.x, 0.2f) << static_cast<int>(c.style) << " for " << c.duration << " after " << c.seconds;
        EXPECT_EQ(t.tween->Enabled(), c.running) << static_cast<int>(c.style) << " for " << c.duration;
        // The looping styles keep running and call no list, so a tap is expected just where the
        // tween has stopped.
        EXPECT_EQ(t.finished->taps, c.running ? 0 : 1);
    }
}

TEST(ElementTween, ShrinksAnObjectToNothingAndTipsAPropOver) {
    SceneTestContext s;
    SceneObject& crate = s.Object("Crate");
    crate.GetTransform().SetLocalScale(Vec3(2));
    // Short enough to be still under way after two frames and done after four, where the scale
    // must be exactly zero.
    TweenScale::Begin(crate, 0.05f, Vec3(0));
    s.Frames(2);
    float midway = crate.GetTransform().LocalScale().x;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 2);
    s.Frames(2);
    EXPECT_EQ(crate.GetTransform().LocalScale(), Vec3(0));

    SceneObject& prop = s.Object("Prop");
    TweenRotation& tip = prop.Add<TweenRotation>();
    tip.SetEnabled(false);
    tip.to = Vec3(0, 0, 90);
    tip.duration = 0.5f;
    // Disabled, it must leave the prop upright for longer than no time at all: the full duration
    // passes without a turn.
    s.Simulate(0.5);
    EXPECT_NEAR(Math::Angle(prop.GetTransform().Up(), Vec3(0, 1, 0)), 0, 0.01f);
    tip.SetEnabled(true);
    s.Simulate(0.55);
    // A quarter turn about z lays the prop's up direction at right angles to the world's.
    EXPECT_NEAR(Math::Angle(prop.GetTransform().Up(), Vec3(0, 1, 0)), 90, 0.01f);
}

}  // namespace
}  // namespace hg::test
