/*
 * Steps Animators through time and checks their states, fades, parameters, events and state
 * behaviours. ProbeState and EventProbe append what they hear to one static record, which the
 * tests clear before the stretch they measure. The Door tests share the controller
 * animators/test_door.json, while the others write their own into a temporary folder. Time is
 * advanced through the SceneTestContext, and tolerances are multiples of kFrame because
 * transitions and events are picked up frame by frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AnimationTestSupport.h"
#include "SceneTestContext.h"
#include "TempContent.h"
#include "platform/animation/Animator.h"
#include "platform/animation/StateBehaviour.h"
#include "platform/core/Core.h"

namespace hg::animation_test {

// What the probes below heard, in order.
struct Heard {
    // The label of a ProbeState, or the name of the EventProbe method that was called.
    std::string who;
    // "enter", "update" or "exit" from a ProbeState, the argument as text from Ding, and empty
    // from Dong.
    std::string what;
    // Progress through the state at the moment of the call, where 1 is one full length. It keeps
    // growing in a loop, so 1.25 is a quarter into the second pass.
    float normalizedTime = 0;
};
// The record is built on the first call and lives until the process ends, so entries of one test
// are still there in the next unless it clears them.
std::vector<Heard>& Record() {
    static std::vector<Heard> record;
    return record;
}

class ProbeState : public StateBehaviour {
public:
    // Filled from the "label" key of the behaviour's entry in the controller file, which lets a
    // test tell several probes apart.
    std::string label;
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Note("enter", s); }
    void OnStateUpdate(Animator&, const AnimatorStateInfo& s, int) override { Note("update", s); }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int) override { Note("exit", s); }
    // The field names given here are the keys a controller may set. Renaming "label" would break
    // the controllers below and the validator cases that expect errors about this type's fields.
    static void Describe(TypeInfo<ProbeState>& t) { t.base<StateBehaviour>().field("label", &ProbeState::label); }

private:
    void Note(const char* what, const AnimatorStateInfo& s) { Record().push_back({label, what, s.normalizedTime}); }
};
// Registration makes "ProbeState" usable as a behaviour type in controller JSON.
HG_REGISTER_STATE_BEHAVIOUR(ProbeState)

// Answers the animation events of the test controllers.
class EventProbe : public Behaviour {
public:
    void Ding(int n) { Record().push_back({"Ding", std::to_string(n), Time()}); }
    void Dong() { Record().push_back({"Dong", "", Time()}); }
    static void Describe(TypeInfo<EventProbe>& t) {
        // An event's "call" is matched with these registered names, so they must stay equal to the
        // names in the test controllers.
        t.base<Behaviour>().method("Ding", &EventProbe::Ding).method("Dong", &EventProbe::Dong);
    }

private:
    // Needs an Animator on the same object. It reads layer 0, so an event coming from another
    // layer would be stamped with the base layer's time.
    float Time() const { return Get<Animator>()->GetCurrentStateInfo(0).normalizedTime; }
};
HG_REGISTER_TYPE(EventProbe)

namespace {

constexpr double kFrame = Engine::kFixedFrame;

// Frames until the base layer is in `state`, in seconds; -1 when it never gets there.
double SecondsUntil(SceneTestContext& s, const Animator& a, const std::string& state, double limit = 5) {
    // A frame runs before the first check, so the smallest result is one frame even when the state
    // is already current. The time is counted from this call, not from the start of the scene.
    for (int frame = 1; frame * kFrame <= limit; ++frame) {
        s.Frames(1);
        if (StateOf(a) == state) return frame * kFrame;
    }
    // A negative result fails the callers' comparisons, which all expect a positive time.
    return -1;
}

class Door : public ::testing::Test {
protected:
    void SetUp() override {
        // The record outlives each fixture, so entries from earlier tests are dropped here.
        Record().clear();
        door.SetController("animators/test_door.json");
    }
    // Must stay above `door`: members are initialized in declaration order, and `door` is added
    // through this context.
    SceneTestContext s{ShippedContentOptions()};
    Animator& door = s.Add<Animator>("Door");
};

TEST_F(Door, ParametersDriveItThroughItsStates) {
    // No frame has run yet, so the starting state is current as soon as the controller is set.
    EXPECT_EQ(StateOf(door), "Closed");
    door.SetBool("Open", true);
    door.SetInteger("Locked", 1);
    s.Frames(10);
    EXPECT_EQ(StateOf(door), "Closed") << "every condition must hold";

    door.SetInteger("Locked", 0);
    s.Frames(1);
    EXPECT_EQ(StateOf(door), "Opening");
    // Opening is 0.5 s long. Two frames of slack cover the frame on which the change is noticed.
    EXPECT_NEAR(SecondsUntil(s, door, "Open"), 0.5, 2 * kFrame) << "Opening leaves at its exit time";

    door.SetBool("Open", false);
    s.Frames(1);
    EXPECT_TRUE(door.IsInTransition(0));
    EXPECT_EQ(StateOf(door), "Open") << "the state being left stays current while it fades";
    EXPECT_EQ(door.GetNextStateInfo(0).name, "Closing");
    s.Simulate(0.25);  // the fade takes 0.1 of Open's 2 s
    EXPECT_FALSE(door.IsInTransition(0));
    EXPECT_EQ(StateOf(door), "Closing");
    // Outside a fade there is no next state, which shows as an empty name.
    EXPECT_TRUE(door.GetNextStateInfo(0).name.empty());
    // SecondsUntil gives -1 if the door does not close, so this checks only that it gets there.
    EXPECT_GT(SecondsUntil(s, door, "Closed"), 0);
}

TEST_F(Door, ATriggerIsConsumedByTheTransitionThatTakesIt) {
    door.SetTrigger("Knock");
    // Until a transition takes it, a set trigger reads as true through GetBool.
    EXPECT_TRUE(door.GetBool("Knock"));
    s.Frames(1);
    EXPECT_EQ(StateOf(door), "Rattle");
    EXPECT_FALSE(door.GetBool("Knock"));
    // Rattle lasts 0.25 s; a trigger left set would pull the door back into it.
    EXPECT_NEAR(SecondsUntil(s, door, "Closed"), 0.25, 2 * kFrame);
    s.Simulate(1);
    EXPECT_EQ(StateOf(door), "Closed");

    door.SetTrigger("Knock");
    // Set and reset happen without a frame in between, so no transition has had a chance to take
    // the trigger.
    door.ResetTrigger("Knock");
    s.Frames(2);
    EXPECT_EQ(StateOf(door), "Closed");
}

TEST_F(Door, StandsStillWhileFrozen) {
    struct Case {
        const char* name;
        // One function both freezes and thaws. Each case thaws before the next begins, which also
        // puts the global time scale back to 1.
        void (*freeze)(Animator&, bool frozen);
    };
    const Case cases[] = {
        {"disabled", [](Animator& a, bool frozen) { a.SetEnabled(!frozen); }},
        {"inactive object", [](Animator& a, bool frozen) { a.Owner().SetActive(!frozen); }},
        {"time scale 0", [](Animator&, bool frozen) { Time::SetTimeScale(frozen ? 0.0f : 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        door.SetBool("Open", true);
        // The case before ends in a fade out of Open, so the state is played again with an
        // explicit start time. Half a second of Open's 2 s then gives about 0.25, above the 0.2
        // checked below.
        door.Play("Open", 0, 0);
        s.Simulate(0.5);
        const float before = door.GetCurrentStateInfo(0).normalizedTime;
        EXPECT_GT(before, 0.2f);
        c.freeze(door, true);
        // The parameter changes while the animator is frozen, so the value must be kept until a
        // transition can use it.
        door.SetBool("Open", false);
        s.Simulate(1);
        // Exact equality is intended: a frozen animator must not advance by even a fraction of a
        // frame.
        EXPECT_EQ(door.GetCurrentStateInfo(0).normalizedTime, before);
        EXPECT_FALSE(door.IsInTransition(0));
        c.freeze(door, false);
        s.Frames(1);
        EXPECT_TRUE(door.IsInTransition(0)) << "the change waits for the animator to run again";
    }
}

TEST_F(Door, PlayAndCrossFadeSwitchStatesByName) {
    door.CrossFade("Open", 0.5f);  // half of Closed's 1 s
    EXPECT_TRUE(door.IsInTransition(0));
    EXPECT_EQ(StateOf(door), "Closed");
    s.Simulate(0.6);
    EXPECT_EQ(StateOf(door), "Open");
    // The target's clock starts with the fade, not after it. 0.6 s of Open's 2 s is 0.3, whereas
    // counting from the end of the 0.5 s fade would give 0.05.
    EXPECT_NEAR(door.GetCurrentStateInfo(0).normalizedTime, 0.6 / 2, 2 * kFrame);

    const float openTime = door.GetCurrentStateInfo(0).normalizedTime;
    door.Play("Open");
    EXPECT_EQ(door.GetCurrentStateInfo(0).normalizedTime, openTime) << "playing the current state goes on";
    // A cross-fade to the state that is already current starts no transition.
    door.CrossFade("Open", 0.3f);
    EXPECT_FALSE(door.IsInTransition(0));

    door.Play("Closing", 0, 0.5f);
    EXPECT_EQ(StateOf(door), "Closing");
    EXPECT_FLOAT_EQ(door.GetCurrentStateInfo(0).normalizedTime, 0.5f);

    // Without a layer, the first layer that has the state plays it.
    door.Play("Bright");
    EXPECT_EQ(StateOf(door, door.GetLayerIndex("Glow")), "Bright");
    // Playing "Bright" on the Glow layer leaves the base layer in its own state.
    EXPECT_EQ(StateOf(door), "Closing");
    EXPECT_EQ(door.LayerCount(), 2);
    EXPECT_FLOAT_EQ(door.GetLayerWeight(1), 0.5f);
}

TEST_F(Door, SpeedsScaleNormalizedTime) {
    door.speed = 2;
    door.SetFloat("Pace", 2);  // Opening's speed parameter, and what sends Glow to Bright
    door.Play("Opening", 0, 0);
    // Kept short so that Opening stays below 1, where it would leave for Open.
    s.Simulate(0.1);
    // 0.1 s × animator 2 × Pace 2 / 0.5 s length, give or take a frame's 8 × kFrame.
    EXPECT_NEAR(door.GetCurrentStateInfo(0).normalizedTime, 0.8, 8 * kFrame);
    // The reported speed is 2 rather than 2 × 2 = 4, so the animator's and the state's factors are
    // not multiplied together here.
    EXPECT_FLOAT_EQ(door.GetCurrentStateInfo(0).speed, 2);
    EXPECT_EQ(StateOf(door, 1), "Bright");
    door.speed = 0;
    const float held = door.GetCurrentStateInfo(0).normalizedTime;
    s.Simulate(0.5);
    EXPECT_EQ(door.GetCurrentStateInfo(0).normalizedTime, held);
}

TEST_F(Door, NamesItLacksWarnOnceAndChangeNothing) {
    ::testing::internal::CaptureStderr();
    door.SetBool("Opne", true);
    door.SetBool("Opne", false);
    EXPECT_FALSE(door.GetBool("Opne"));
    // The name exists but with another type, so the warning speaks of a missing int parameter and
    // the bool stays false.
    door.SetInteger("Open", 3);  // a bool, not an int
    door.Play("Ajar");
    door.Play("Ajar");
    s.Frames(2);
    const std::string log = ::testing::internal::GetCapturedStderr();
    auto count = [&](const std::string& text) {
        size_t n = 0;
        // The searched names include their quotes, so a longer name that merely contains one is
        // not counted.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\"Opne\""), 1u) << log;
    EXPECT_EQ(count("int parameter \"Open\""), 1u) << log;
    EXPECT_EQ(count("\"Ajar\""), 1u) << log;
    EXPECT_EQ(StateOf(door), "Closed");
    EXPECT_FALSE(door.GetBool("Open"));
}

TEST(AnimatorParameters, NamesThatDifferInOneByteOrInLengthAreDifferentParameters) {
    // Pairs alike but for one byte at the start, middle or end, or one a prefix of the
    // other, at every length the lookup treats its own way (below 4, below 8, up to 16,
    // longer).
    const std::vector<std::string> names = {
        "A", "B", "AB", "BA", "ABC", "AXC", "Move", "Mowe", "Moving", "Movinh", "Xoving",
        "Moving ", "MovingFa", "MovingFb", "MovingFastNow", "MovingFastNox", "MovingFaStNow",
        "LongParameterName_A_End", "LongParameterName_B_End", "LongParameterName_A_En"};
    std::string parameters;
    for (const std::string& name : names) {
        parameters += (parameters.empty() ? "" : ", ") + std::string(R"({ "name": ")") + name + R"(", "type": "bool" })";
    }
    TempContent content;
    content.Controller("alike", R"({ "parameters": [ )" + parameters +
                                    R"( ], "layers": [ { "name": "Base", "states": [ { "name": "Idle" } ] } ] })");
    SceneTestContext s(content.Options());
    Animator& animator = s.Add<Animator>("Alike");
    animator.SetController("animators/alike.json");
    for (const std::string& set : names) {
        SCOPED_TRACE(set);
        animator.SetBool(set, true);
        // After one name is set, all 20 are read back, 400 reads over the whole test. A lookup
        // that confuses two names shows up as a second true value.
        for (const std::string& name : names) EXPECT_EQ(animator.GetBool(name), name == set) << name;
        // Cleared again so that the next round starts with all of them false.
        animator.SetBool(set, false);
    }
}

// A controller of one looping or one-shot state "Wait" that leaves for "Done" when
// "Go" is set and its exit time has come.
std::string ExitTimeController(bool loop, float exitTime) {
    // "Wait" is 1 s long, so its normalized time equals the seconds spent in it and the cases can
    // give both in the same numbers.
    return R"({ "parameters": [ { "name": "Go", "type": "bool" } ],
                "layers": [ { "name": "Base",
                  "states": [ { "name": "Wait", "length": 1, "loop": )" +
           std::string(loop ? "true" : "false") + R"( }, { "name": "Done" } ],
                  "transitions": [ { "from": "Wait", "to": "Done", "exitTime": )" +
           std::to_string(exitTime) + R"(, "conditions": [ { "parameter": "Go" } ] } ] } ] })";
}

TEST(AnimatorWithoutController, TheWarningNamesTheObjectAndItsSceneFile) {
    TempContent content;
    content.Write("build.json", R"({"scenes": ["scenes/yard.json"]})");
    content.Write("scenes/yard.json", R"({"objects": [{"name": "Player", "components": [{"type": "Animator"}]}]})");
    SceneTestContext s(content.Options());
    s.UseContentScenes();
    ASSERT_TRUE(Scenes::LoadNow(0).Ok());
    Animator* player = SceneObject::Find("Player")->Get<Animator>();
    ::testing::internal::CaptureStderr();
    // The capture begins after the scene has loaded, so the log holds what this call prints and
    // not messages from loading.
    player->SetBool("Run", true);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(player->GetBool("Run"));
    EXPECT_NE(log.find("the Animator on \"Player\" in " + content.root + "/scenes/yard.json has no controller"),
              std::string::npos)
        << log;
}

TEST(AnimatorExitTime, TransitionsWaitForTheirNormalizedTime) {
    struct Case {
        bool loop;
        float exitTime;
        double goAt;      // seconds after the start when "Go" is set
        double expected;  // seconds after the start when "Done" is reached
    };
    const Case cases[] = {
        {false, 0.5f, 0, 0.5},   // waits for the exit time
        {false, 0.5f, 1.2, 1.2},  // past it, a one-shot state leaves as soon as the condition holds
        {true, 0.75f, 0, 0.75},
        {true, 0.75f, 0.9, 1.75},  // a loop checks at that point of each pass: the next one
        {true, 2.5f, 0, 2.5},      // an exit time past 1 counts whole passes
    };
    TempContent content;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", exit time " << c.exitTime << ", go at " << c.goAt);
        // A new context for each case starts time and the animator afresh, while the content
        // folder is shared and the file names differ.
        SceneTestContext s(content.Options());
        auto& a = s.Add<Animator>();
        a.SetController(content.Controller("exit" + std::to_string(n++), ExitTimeController(c.loop, c.exitTime)));
        s.Simulate(c.goAt);
        a.SetBool("Go", true);
        // SecondsUntil counts from its own call, so the time already simulated is added. With "Go"
        // set at 0.9 in a loop with exit time 0.75, about 0.85 s more passes, which makes 1.75.
        EXPECT_NEAR(c.goAt + SecondsUntil(s, a, "Done"), c.expected, 2 * kFrame);
    }
}

// Spin lists its event at 0.75 before the one at 0.25, so firing in time order cannot come from
// the order in the file. Once has its event at 1, the very end of the state.
constexpr const char* kEventsController = R"({
  "layers": [ { "name": "Base",
    "states": [
      { "name": "Spin", "length": 1, "loop": true,
        "events": [ { "time": 0.75, "call": "Ding", "arg": 2 }, { "time": 0.25, "call": "Ding", "arg": 1 } ] },
      { "name": "Once", "length": 0.5, "events": [ { "time": 1, "call": "Dong" } ] } ] } ] })";

TEST(AnimatorEvents, FireOncePerPassAtTheirTime) {
    TempContent content;
    SceneTestContext s(content.Options());
    auto& a = s.Add<Animator>();
    a.Owner().Add<EventProbe>();
    a.SetController(content.Controller("events", kEventsController));
    Record().clear();
    // Two whole passes and 0.1 s of a third, which stops short of the third pass's event at 0.25.
    // That leaves exactly four calls.
    s.Simulate(2.1);
    const float passes[] = {0.25f, 0.75f, 1.25f, 1.75f};
    ASSERT_EQ(Record().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(Record()[i].what, i % 2 == 0 ? "1" : "2");
        EXPECT_GE(Record()[i].normalizedTime, passes[i]);
        // An event fires on the first frame that reaches its time, so it may come late by about a
        // frame but not early.
        EXPECT_LT(Record()[i].normalizedTime, passes[i] + 1.5 * kFrame);
    }

    // A frame that spans whole passes fires each event once, in time order.
    Record().clear();
    // One long frame through the engine instead of many short ones. Passes skipped inside it do
    // not add calls, so two entries are expected rather than two for each pass.
    s.GetEngine().Frame(5);
    ASSERT_EQ(Record().size(), 2u);
    EXPECT_EQ(Record()[0].what, "1");
    EXPECT_EQ(Record()[1].what, "2");

    // A state that does not loop passes its events once, however long it is held.
    Record().clear();
    a.Play("Once");
    // Six times the length of Once, so an event that repeated while the state is held would show
    // up.
    s.Simulate(3);
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].who, "Dong");
    EXPECT_GE(Record()[0].normalizedTime, 1.0f);
}

constexpr const char* kAttackController = R"({
  "parameters": [ { "name": "Hit", "type": "trigger" } ],
  "layers": [ { "name": "Base",
    "states": [
      { "name": "Idle", "loop": true },
      { "name": "Attack", "length": 0.5, "behaviours": [ { "type": "ProbeState", "label": "swing" } ] } ],
    "transitions": [
      { "from": "Idle", "to": "Attack", "conditions": [ { "parameter": "Hit" } ] },
      { "from": "Attack", "to": "Idle", "exitTime": 1 } ] } ] })";

TEST(AnimatorStateBehaviours, HearEnterRisingUpdatesAndExit) {
    TempContent content;
    SceneTestContext s(content.Options());
    auto& a = s.Add<Animator>();
    a.SetController(content.Controller("attack", kAttackController));
    Record().clear();
    a.SetTrigger("Hit");
    // Long enough for the 0.5 s Attack to finish and for its exit to be heard.
    s.Simulate(0.75);
    ASSERT_GE(Record().size(), 3u);
    EXPECT_EQ(Record().front().what, "enter");
    EXPECT_FLOAT_EQ(Record().front().normalizedTime, 0);
    EXPECT_EQ(Record().back().what, "exit");
    EXPECT_GE(Record().back().normalizedTime, 1.0f);
    float last = 0;
    // Skips the first and last entries, which are the enter and the exit. Adding 1 to i avoids
    // subtracting from an unsigned size.
    for (size_t i = 1; i + 1 < Record().size(); ++i) {
        EXPECT_EQ(Record()[i].what, "update");
        EXPECT_GT(Record()[i].normalizedTime, last);
        last = Record()[i].normalizedTime;
    }
    for (const Heard& h : Record()) EXPECT_EQ(h.who, "swing") << "the field comes from the controller file";

    // Played from game code, the state is current at once; its behaviour hears of it
    // on the animator's next advance.
    Record().clear();
    a.Play("Attack", 0, 0.5f);
    EXPECT_EQ(StateOf(a), "Attack");
    EXPECT_TRUE(Record().empty());
    s.Frames(1);
    // One frame delivers both calls, enter before update.
    ASSERT_EQ(Record().size(), 2u);
    EXPECT_EQ(Record()[0].what, "enter");
    // Enter reports the start time passed to Play, before the frame's own advance is added.
    EXPECT_FLOAT_EQ(Record()[0].normalizedTime, 0.5f);
    EXPECT_EQ(Record()[1].what, "update");
}

TEST(AnimatorStateBehaviours, EachAnimatorHasItsOwn) {
    TempContent content;
    SceneTestContext s(content.Options());
    const std::string path = content.Controller("attack", kAttackController);
    auto& first = s.Add<Animator>("First");
    auto& second = s.Add<Animator>("Second");
    first.SetController(path);
    second.SetController(path);
    Record().clear();
    first.SetTrigger("Hit");
    s.Frames(3);
    EXPECT_EQ(StateOf(first), "Attack");
    EXPECT_EQ(StateOf(second), "Idle") << "parameters belong to one animator";
    size_t enters = 0;
    // Each comparison adds 0 or 1. Both animators load the same file, so a behaviour shared
    // between them or a leaked trigger could show as a second enter.
    for (const Heard& h : Record()) enters += h.what == "enter";
    EXPECT_EQ(enters, 1u);
}

}  // namespace
}  // namespace hg::animation_test
