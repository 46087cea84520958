// Panel and element animation: sequences in real time, delayed hides, coin labels,
// self-disabling objects and character poses.
#include <filesystem>
#include <fstream>
#include <optional>

#include "ScreensTestSupport.h"
#include "TempContent.h"
#include "platform/animation/Animator.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TweenPosition.h"
#include "platform/ui/UILabel.h"
#include "screens/AnimationPlay.h"
#include "screens/CoinsUpdateManager.h"
#include "screens/DisableMe.h"
#include "screens/ElementsAnimation.h"
#include "screens/PanelsManager.h"
#include "screens/StartAnimation.h"

namespace hg::screens_test {
namespace {

using Kind = ElementsAnimation::Elements::Tween;

// Activation serves as a visible trace: a target that starts inactive and later reads active
// proves that the list was invoked, and checking it at chosen times shows when.
EventList Activate(SceneObject& target) {
    EventList list;
    list.Add(EventEntry{target.Id(), "", "SetActive", Value(true)});
    return list;
}

class PanelAnimation : public ScreensTest {};

// The timeline in real seconds: `before` is activated at 0, the empty element waits 0.5 + 0.5, so
// `after` is activated at 1.0, and the slider waits 0.25 more and jumps to 100 at 1.25. The checks
// fall at 0.9, 1.1 and 1.4, between those events, so a delay that was skipped, merged with another
// or counted twice fails one of them.
TEST_F(PanelAnimation, ElementsPlayOneAfterAnotherInRealTimeAndAnEmptyKindStillWaitsAndCalls) {
    SceneObject& before = s.Object("Before");
    SceneObject& after = s.Object("After");
    before.SetActive(false);
    after.SetActive(false);
    SceneObject& slider = s.Object("Slider");
    auto& slide = slider.Add<TweenPosition>();
    slide.to = Vec3(100, 0, 0);
    slide.duration = 0;
    slide.ignoreTimeScale = true;
    // The tween starts disabled because the sequence is meant to start it. With a duration of 0, a
    // tween already running could put the slider at 100 before its turn.
    slide.SetEnabled(false);

    auto& panel = s.Add<ElementsAnimation>();
    ElementsAnimation::Elements silent;
    silent.animationStartDelay = 0.5f;
    silent.animationEndDelay = 0.5f;
    silent.tween = Kind::None;
    silent.eventsBeforeAnimation = Activate(before);
    silent.eventsAfterAnimation = Activate(after);
    ElementsAnimation::Elements moving;
    moving.ui = slider;
    moving.tween = Kind::Position;
    moving.animationStartDelay = 0.25f;
    panel.UiElements = {silent, moving};

    // Game time now stands still, so a delay counted in game time would not end and the checks
    // after the waits would fail.
    Time::SetTimeScale(0);  // a frozen screen
    panel.EnableTweens();
    EXPECT_TRUE(before.ActiveSelf()) << "the first element's turn begins at once";
    Run(0.9);
    EXPECT_FALSE(after.ActiveSelf()) << "both delays of the empty element are waited out";
    Run(0.2);
    EXPECT_TRUE(after.ActiveSelf());
    EXPECT_FLOAT_EQ(slider.GetTransform().LocalPosition().x, 0) << "the next element waits its own start delay";
    Run(0.3);
    EXPECT_FLOAT_EQ(slider.GetTransform().LocalPosition().x, 100);
}

// The two checks bracket the delay: it is longer than 0.7 and at most 0.8 seconds. The second half
// spends 2 real seconds at time scale 0, which add nothing to the wait.
TEST_F(PanelAnimation, DelayedHideWaitsGameTimeSoAFrozenScreenKeepsThePanel) {
    auto& panels = s.Add<PanelsManager>();
    SceneObject& shop = s.Object("Shop");
    panels.DisablePanelAfterDelay(shop);
    Run(0.7);
    EXPECT_TRUE(shop.ActiveSelf());
    Run(0.1);
    EXPECT_FALSE(shop.ActiveSelf());

    SceneObject& frozen = s.Object("Frozen");
    Time::SetTimeScale(0);
    panels.DisablePanelAfterDelay(frozen);
    Run(2);
    EXPECT_TRUE(frozen.ActiveSelf());
    // The whole delay is still ahead here, so the panel needs the same 0.8 seconds of running time
    // as the first one.
    Time::SetTimeScale(1);
    Run(0.8);
    EXPECT_FALSE(frozen.ActiveSelf());
}

TEST_F(PanelAnimation, CoinLabelsShowTheStoredTotal) {
    struct Case { std::optional<int> stored; const char* shown; };
    // Both cases share one store, so the order matters: the case with nothing stored must come
    // first, or it would read the 1250 left by the other.
    for (const Case& c : {Case{std::nullopt, "0"}, Case{1250, "1250"}}) {
        if (c.stored) Prefs::SetInt("GetCoins", *c.stored);
        SceneObject& counter = s.Object("Coins");
        auto& label = s.Object("Label", &counter).Add<UILabel>();
        auto& coins = counter.Add<CoinsUpdateManager>();
        coins.textBoxes = {Ref<UILabel>(), Ref<UILabel>(label)};  // an empty entry is skipped
        s.Frames(1);
        EXPECT_EQ(label.text, c.shown);
    }
}

TEST_F(PanelAnimation, DisableMeActsTheFrameAfterItIsEnabledAndCountsAgainWhenReEnabled) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        SceneObject& flash = s.Object("Flash");
        flash.Add<DisableMe>().destroy = destroy;
        // After a destroy the reference `flash` must not be used any more. The handle reads empty
        // instead, which also tells a destroyed object from one that is merely inactive.
        Ref<SceneObject> handle(flash);
        EXPECT_TRUE(flash.ActiveSelf());
        s.Frames(1);
        EXPECT_EQ(static_cast<bool>(handle), !destroy);
        if (handle) {
            EXPECT_FALSE(handle->ActiveSelf());
        }
    }

    SceneObject& popup = s.Object("Popup");
    popup.Add<DisableMe>().time = 1;
    Run(0.5);
    popup.SetActive(false);
    popup.SetActive(true);
    Run(0.6);
    EXPECT_TRUE(popup.ActiveSelf()) << "enabling again starts the countdown over";
    Run(0.5);
    EXPECT_FALSE(popup.ActiveSelf());
}

// Six layers, each with the states "Pose" and "Null", and a bool "Sit".
class PoseContent : public TempContent {
public:
    // The comma goes before each layer but the first, which keeps the JSON array valid. Each layer
    // rests in "Idle", so a layer that was not told to play anything differs from both "Pose" and
    // "Null".
    PoseContent() : TempContent("hg-poses") {
        std::string layers;
        for (int i = 0; i < 6; ++i) {
            layers += std::string(i ? "," : "") + R"({ "name": "L)" + std::to_string(i) +
                      R"(", "defaultState": "Idle", "states": [ { "name": "Idle" }, { "name": "Pose" }, { "name": "Null" } ] })";
        }
        Write("animators/pose.json", R"({ "parameters": [ { "name": "Sit", "type": "bool" } ], "layers": [)" + layers + "] }");
    }
};

// A scene whose engine reads the pose controller.
class PoseAnimation : public ::testing::Test {
protected:
    // Declared before the engine because members are initialised in order and `s` calls
    // content.Options(). Destruction runs the other way round, so the content outlasts the engine
    // that reads it.
    PoseContent content;
    SceneTestContext s{content.Options()};
};

std::string StateOn(const Animator& a, int layer) { return std::string(a.GetCurrentStateInfo(layer).name); }

// Five pose fields are filled for six layers, and layer 2 is the one expected in "Null".
TEST_F(PoseAnimation, PosePlaysNullForAnEmptyLayerAndAgainOnEveryEnable) {
    SceneObject& npc = s.Object("Npc");
    // The object stays inactive while its components are set up, so that enabling it is what plays
    // the poses, with the fields already filled.
    npc.SetActive(false);
    auto& animator = npc.Add<Animator>();
    animator.SetController("animators/pose.json");
    auto& pose = npc.Add<AnimationPlay>();
    pose.baseLayer = pose.underBody = pose.leftArm = pose.upperBody = pose.fullBody = "Pose";
    pose.animatorSpeed = 0.5f;
    npc.Add<StartAnimation>().StartAnim = "Sit";

    npc.SetActive(true);
    for (int layer = 0; layer < 6; ++layer) EXPECT_EQ(StateOn(animator, layer), layer == 2 ? "Null" : "Pose") << layer;
    EXPECT_FLOAT_EQ(animator.speed, 0.5f);
    // The poses and the speed are checked straight after activation, but the bool only after a
    // frame has run.
    s.Frames(1);
    EXPECT_TRUE(animator.GetBool("Sit"));

    // Moves layer 0 away from "Pose"; otherwise the last check would pass even if enabling again
    // played nothing.
    animator.Play("Idle", 0);
    npc.SetActive(false);
    npc.SetActive(true);
    EXPECT_EQ(StateOn(animator, 0), "Pose");
}

}  // namespace
}  // namespace hg::screens_test
