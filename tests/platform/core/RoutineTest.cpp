/*
 * Checks how a behaviour's routines, timed calls and messages run as game time and real time pass.
 * The tests build a SceneTestContext, add small behaviours whose routines and methods bump
 * counters or append to a log, let frames or seconds go by, and read the result. Describe
 * registers routines and methods under text names, and these names are what StartRoutine,
 * StopRoutine, CallLater and SendToObject are given; a Routine object can also be started
 * directly, without a name. Time scale is set through the static Time class.
 */
#include <gtest/gtest.h>

#include <string>

#include "SceneTestContext.h"
#include "platform/core/EventList.h"

namespace hg {
namespace {

// Counts how far its routines got.
class Waiter : public Behaviour {
public:
    int gameTicks = 0;
    int realTicks = 0;
    int zeroWaits = 0;
    int calls = 0;
    int pings = 0;
    bool childDone = false;
    bool parentDone = false;

    static inline int ticksOfAll = 0;  // outlives the behaviour

    // Loops for ever, so it ends only from outside: by a stop, a deactivation or the end of its
    // object. A count that stands still therefore means the routine was ended or its wait is
    // frozen.
    Routine GameTicker(float seconds) {
        for (;;) {
            co_await Wait::Seconds(seconds);
            ++gameTicks;
            ++ticksOfAll;
        }
    }
    Routine RealTicker(float seconds) {
        for (;;) {
            co_await Wait::RealSeconds(seconds);
            ++realTicks;
        }
    }
    Routine ZeroWait() {
        co_await Wait::Seconds(0);
        ++zeroWaits;
    }
    // Not registered in Describe, so it has no name to start it by; it runs through the co_await
    // in Parent.
    Routine Child() {
        co_await Wait::Seconds(0.5f);
        childDone = true;
    }
    Routine Parent() {
        co_await Child();
        parentDone = true;
    }
    void Count() { ++calls; }
    void Ping() { ++pings; }

    static void Describe(TypeInfo<Waiter>& t) {
        t.base<Behaviour>()
            .routine("GameTicker", &Waiter::GameTicker)
            .routine("RealTicker", &Waiter::RealTicker)
            .routine("ZeroWait", &Waiter::ZeroWait)
            .routine("Parent", &Waiter::Parent)
            .method("Count", &Waiter::Count)
            .method("Ping", &Waiter::Ping);
    }
};
HG_REGISTER_TYPE(Waiter)

// A second type answering "Ping", and one that does not.
class Echo : public Behaviour {
public:
    int pings = 0;
    void Ping() { ++pings; }
    static void Describe(TypeInfo<Echo>& t) { t.base<Behaviour>().method("Ping", &Echo::Ping); }
};
HG_REGISTER_TYPE(Echo)

class Mute : public Behaviour {
public:
    static void Describe(TypeInfo<Mute>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(Mute)

// Writes down when each of its routines went on, to show their order.
class Sequencer : public Behaviour {
public:
    std::string log;
    Routine AfterGameTime(char mark) {
        co_await Wait::Seconds(0.1f);
        log += mark;
    }
    // The condition stands after the wait, so at least one frame passes before the log is first
    // looked at.
    Routine EachFrameUntilMark(char awaited, char mark) {
        do {
            co_await Wait::NextFrame();
        } while (log.find(awaited) == std::string::npos);
        log += mark;
    }
    Routine AfterMark(char awaited, char mark) {
        // Captures this and reads log afresh at each check, so the behaviour has to live as long
        // as the wait.
        co_await Wait::Until([this, awaited] { return log.find(awaited) != std::string::npos; });
        log += mark;
    }
    static void Describe(TypeInfo<Sequencer>& t) { t.base<Behaviour>(); }
};
HG_REGISTER_TYPE(Sequencer)

TEST(Routines, WaitsEndingInOneFrameResumeInStartOrderWhateverTheyWaitOn) {
    SceneTestContext s;
    auto& q = s.Add<Sequencer>();
    q.StartRoutine(q.AfterMark('c', 'u'));  // checked before c writes its mark: a frame later
    q.StartRoutine(q.AfterGameTime('a'));
    q.StartRoutine(q.AfterMark('a', 'b'));  // checked after a has written its mark
    q.StartRoutine(q.EachFrameUntilMark('a', 'c'));
    q.StartRoutine(q.AfterGameTime('d'));
    while (q.log.empty()) s.Frames(1);
    // In the frame where the 0.1 s waits end, u is checked first and finds no c. Then a writes, b
    // finds a, the per-frame loop finds a and writes c, and d comes last. The kind of wait does
    // not change the order.
    EXPECT_EQ(q.log, "abcd");
    s.Frames(1);
    EXPECT_EQ(q.log, "abcdu");
}

TEST(Routines, StoppingAParentEndsTheChildItAwaits) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.StartRoutine("Parent");
    s.Simulate(0.2);
    // At 0.2 s the parent is still inside Child's 0.5 s wait, so the stop has to reach the nested
    // routine too; the following second would otherwise let both finish.
    w.StopRoutine("Parent");
    s.Simulate(1.0);
    EXPECT_FALSE(w.childDone);
    EXPECT_FALSE(w.parentDone);
}

TEST(Routines, GameTimeWaitsFreezeAtTimeScaleZeroWhileRealTimeWaitsGoOn) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.StartRoutine("GameTicker", 0.5f);
    w.StartRoutine("RealTicker", 0.5f);
    s.Simulate(1.01);
    EXPECT_EQ(w.gameTicks, 2);
    EXPECT_EQ(w.realTicks, 2);
    Time::SetTimeScale(0);
    s.Simulate(1.0);
    EXPECT_EQ(w.gameTicks, 2);
    EXPECT_EQ(w.realTicks, 4);
    Time::SetTimeScale(1);
    s.Simulate(0.5);
    // The second game wait ended at about 1.0 s and the frozen second added nothing, so another
    // 0.5 s brings one more tick: 2 + 1 = 3.
    EXPECT_EQ(w.gameTicks, 3);
}

TEST(Routines, ZeroSecondWaitResumesOnTheNextFrameEvenAtTimeScaleZero) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    Time::SetTimeScale(0);
    w.StartRoutine("ZeroWait");
    EXPECT_EQ(w.zeroWaits, 0) << "a wait never ends in the frame it began";
    s.Frames(1);
    EXPECT_EQ(w.zeroWaits, 1);
}

TEST(Routines, AnEventListStartsARoutineByItsName) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    EventList list;
    list.Add({w.Id(), "Waiter", "StartRoutine", Value("Parent")});
    list.Add({w.Id(), "Waiter", "StartRoutine", Value("NoSuchRoutine")});
    list.Invoke();
    // Long enough for Child's 0.5 s wait and for the parent to go on after it.
    s.Simulate(0.6);
    EXPECT_TRUE(w.parentDone);
    EXPECT_FALSE(InvokeEntry({w.Id(), "Waiter", "StartRoutine", Value(3)}).Ok()) << "a routine is named by text";
}

TEST(Routines, StopByNameEndsEveryInstanceAndOnlyThose) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.StartRoutine("GameTicker", 0.1f);
    w.StartRoutine("GameTicker", 0.1f);
    w.StartRoutine("RealTicker", 0.1f);
    s.Simulate(0.25);
    // Two instances with a 0.1 s wait tick twice each within 0.25 s: 2 * 2 = 4.
    EXPECT_EQ(w.gameTicks, 4);
    w.StopRoutine("GameTicker");
    int realBefore = w.realTicks;
    s.Simulate(0.5);
    EXPECT_EQ(w.gameTicks, 4);
    EXPECT_GT(w.realTicks, realBefore);
}

TEST(Routines, DeactivationEndsRoutinesAndDisablingDoesNot) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.StartRoutine("GameTicker", 0.1f);
    w.SetEnabled(false);
    s.Simulate(0.35);
    // The waits end near 0.1, 0.2 and 0.3 s, which makes 3 ticks in 0.35 s.
    EXPECT_EQ(w.gameTicks, 3) << "a disabled behaviour's routines go on";
    w.Owner().SetActive(false);
    w.Owner().SetActive(true);
    s.Simulate(0.5);
    EXPECT_EQ(w.gameTicks, 3) << "deactivation ended it for good";
}

TEST(Routines, DestroyingTheObjectEndsItsRoutines) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.StartRoutine("GameTicker", 0.1f);
    w.StartRoutine(w.Parent());
    s.Simulate(0.15);
    // The static count is used because w cannot be read once its object is destroyed. Nothing
    // resets it between tests, so it is compared with this snapshot and not with a fixed number.
    int ticks = Waiter::ticksOfAll;
    EXPECT_GT(ticks, 0);
    SceneObject::Destroy(w.Owner());
    s.Simulate(1.0);
    EXPECT_EQ(Waiter::ticksOfAll, ticks);
}

TEST(Routines, AwaitingARoutineResumesTheParentAfterTheChildEnds) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.StartRoutine(w.Parent());
    s.Simulate(0.4);
    EXPECT_FALSE(w.childDone);
    EXPECT_FALSE(w.parentDone);
    s.Simulate(0.2);
    EXPECT_TRUE(w.childDone);
    // The parent may resume a frame later than its child ends, so one more frame is allowed before
    // the check.
    s.Frames(1);
    EXPECT_TRUE(w.parentDone);
}

TEST(Routines, UnknownRoutineNameStartsNothing) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.StartRoutine("NoSuchRoutine");
    // The name is known here, but the text does not fit the float parameter, so this routine does
    // not start either.
    w.StartRoutine("GameTicker", std::string("not a number"));
    s.Simulate(1.0);
    EXPECT_EQ(w.gameTicks, 0);
}

TEST(TimedCalls, FireAfterTheirGameTimeDelayAndCanBeCancelled) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.CallLater("Count", 0.5f);
    w.CallLater("Count", 0.5f);
    s.Simulate(0.45);
    EXPECT_EQ(w.calls, 0);
    Time::SetTimeScale(0);
    s.Simulate(1.0);
    EXPECT_EQ(w.calls, 0);
    Time::SetTimeScale(1);
    s.Simulate(0.1);
    // 0.45 s before the freeze and 0.1 s after it make 0.55 s of game time, past the 0.5 s delay.
    // Both calls fire: a second CallLater with the same name adds a call and does not replace the
    // first.
    EXPECT_EQ(w.calls, 2);
    w.CallLater("Count", 0.2f);
    EXPECT_TRUE(w.IsCallPending("Count"));
    w.CancelCalls("Count");
    EXPECT_FALSE(w.IsCallPending("Count"));
    s.Simulate(0.5);
    EXPECT_EQ(w.calls, 2);
}

TEST(TimedCalls, RepeatingCallsRepeatUntilTheObjectIsDeactivated) {
    SceneTestContext s;
    auto& w = s.Add<Waiter>();
    w.CallLater("Count", 0.1f, 0.2f);
    s.Simulate(0.55);
    // First after 0.1 s, then every 0.2 s: at 0.1, 0.3 and 0.5 s, so 3 calls in 0.55 s.
    EXPECT_EQ(w.calls, 3);
    w.Owner().SetActive(false);
    w.Owner().SetActive(true);
    s.Simulate(1.0);
    EXPECT_EQ(w.calls, 3);
}

TEST(Messages, AnOperationSentByNameReachesEveryBehaviourThatHasIt) {
    SceneTestContext s;
    SceneObject& o = s.Object("Target");
    auto& w = o.Add<Waiter>();
    auto& e = o.Add<Echo>();
    // Has no "Ping", so the message has to pass it by and still reach the behaviour added after
    // it.
    o.Add<Mute>();
    auto& disabled = o.Add<Echo>();
    disabled.SetEnabled(false);
    Behaviour::SendToObject(o, "Ping");
    EXPECT_EQ(w.pings, 1);
    EXPECT_EQ(e.pings, 1);
    EXPECT_EQ(disabled.pings, 1);
}

}  // namespace
}  // namespace hg
