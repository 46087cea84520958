/*
 * Tests the layer that reaches fields and methods by name, with arguments passed as Value. Base,
 * Derived and CallTaker describe their members to the registry; the tests then set fields, invoke
 * methods, run event lists and start routines through those descriptions. Much of it concerns
 * refusals: a wrong type, count or name has to come back as an error while the target stays
 * untouched. CallTaker records both what it was given and how often, so a call with an empty
 * argument can be told from no call at all.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SceneTestContext.h"

namespace hg {

// The gap between 0 and 2 separates an enumerator's value from its position in the list, so mixing
// up the two would show.
enum class Mood { Calm = 0, Alert = 2 };
HG_ENUM_NAMES(Mood, {"Calm", 0}, {"Alert", 2})

namespace {

class Base : public Behaviour {
public:
    int level = 1;
    static void Describe(TypeInfo<Base>& t) { t.base<Behaviour>().field("level", &Base::level); }
};
HG_REGISTER_TYPE(Base)

class Derived : public Base {
public:
    float cash = 0;
    Mood mood = Mood::Calm;
    std::string label;
    void AddCash(float amount) { cash += amount; }
    void Set(int newLevel, std::string newLabel) {
        level = newLevel;
        label = std::move(newLabel);
    }
    bool IsRich() const { return cash > 100; }

    static void Describe(TypeInfo<Derived>& t) {
        // Naming Base as the parent is what makes "level" reachable from Derived, which does not
        // list that field itself.
        t.base<Base>()
            .field("cash", &Derived::cash)
            .field("mood", &Derived::mood)
            .field("label", &Derived::label)
            .method("AddCash", &Derived::AddCash)
            .method("Set", &Derived::Set)
            .method("IsRich", &Derived::IsRich);
    }
};
HG_REGISTER_TYPE(Derived)

// Holds what its by-name calls give it; `none` is a real argument for each.
class CallTaker : public Behaviour {
public:
    Ref<SceneObject> held;
    int calls = 0;
    void Hold(Ref<SceneObject> object) {
        held = object;
        // Counts even when the reference passed in is empty, so `held` empty with one call means
        // that none arrived as an argument.
        ++calls;
    }
    void Count(int n) { calls += n; }
    Routine HoldNow(Ref<SceneObject> object) {
        Hold(object);
        // This makes the function a coroutine. It awaits nothing, so once running it goes straight
        // to its end.
        co_return;
    }
    static void Describe(TypeInfo<CallTaker>& t) {
        t.base<Behaviour>()
            .method("Hold", &CallTaker::Hold)
            .method("Count", &CallTaker::Count)
            .routine("HoldNow", &CallTaker::HoldNow);
    }
};
HG_REGISTER_TYPE(CallTaker)

TEST(Values, ConversionsAreExplicitAndMismatchesSayWhatWasExpected) {
    struct Case { Value v; bool asInt; bool asFloat; bool asString; };
    // Widening goes one way: 3 reads as an int or a float, but 2.5 only as a float. A bool
    // converts to none of the three, so true does not pass as 1.
    const Case cases[] = {
        {Value(3), true, true, false},
        {Value(2.5f), false, true, false},
        {Value("three"), false, false, true},
        {Value(true), false, false, false},
        {Value(), false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.v.ToInt().Ok(), c.asInt) << c.v.Describe();
        EXPECT_EQ(c.v.ToFloat().Ok(), c.asFloat) << c.v.Describe();
        EXPECT_EQ(c.v.ToString().Ok(), c.asString) << c.v.Describe();
    }
    EXPECT_EQ(Value("three").ToInt().ErrorMessage(), "expects an int, got \"three\"");
    EXPECT_EQ(Value(ValueList{1, 2, 3}).ToVec3().Value(), Vec3(1, 2, 3));
    // A list that is too short is an error; the missing component is not filled in with zero.
    EXPECT_FALSE(Value(ValueList{1, 2}).ToVec3().Ok());
}

TEST(Registry, FieldsAndOperationsResolveOnTheMostDerivedTypeAndItsBases) {
    SceneTestContext s;
    auto& d = s.Add<Derived>();
    const TypeDesc* type = Registry::Find("Derived");
    ASSERT_NE(type, nullptr);
    EXPECT_TRUE(type->IsA(TypeDescOf<Base>()));
    EXPECT_EQ(d.Owner().GetByType(TypeDescOf<Base>()), &d) << ":Base finds the derived component";

    const FieldDesc* level = type->FindField("level");
    ASSERT_NE(level, nullptr);
    ASSERT_TRUE(level->set(static_cast<Object*>(&d), Value(4)).Ok());
    EXPECT_EQ(d.level, 4);
    auto bad = level->set(static_cast<Object*>(&d), Value("four"));
    ASSERT_FALSE(bad.Ok());
    EXPECT_EQ(bad.ErrorMessage(), "expects an int, got \"four\"");

    const FieldDesc* mood = type->FindField("mood");
    ASSERT_TRUE(mood->set(static_cast<Object*>(&d), Value("Alert")).Ok());
    EXPECT_EQ(d.mood, Mood::Alert);
    // An enum is set by name but read back as its number: "Alert" goes in and 2 comes out.
    EXPECT_EQ(mood->get(static_cast<Object*>(&d)), Value(2));
    // A name outside the enum's list is refused.
    EXPECT_FALSE(mood->set(static_cast<Object*>(&d), Value("Sleepy")).Ok());

    Value args[] = {Value(9), Value("boss")};
    ASSERT_TRUE(type->FindMethod("Set")->invoke(d, args).Ok());
    EXPECT_EQ(d.level, 9);
    EXPECT_EQ(d.label, "boss");
    // Cash goes from 0 to 150, above the limit of 100 in IsRich, so the next call returns true.
    Value cash[] = {Value(150)};
    ASSERT_TRUE(type->FindMethod("AddCash")->invoke(d, cash).Ok()) << "an int widens to a float argument";
    EXPECT_EQ(type->FindMethod("IsRich")->invoke(d, {}).Value(), Value(true));
    Value tooMany[] = {Value(1), Value(2)};
    EXPECT_FALSE(type->FindMethod("AddCash")->invoke(d, tooMany).Ok());
    // `cash` holds a single value while Set takes two.
    EXPECT_FALSE(type->FindMethod("Set")->invoke(d, cash).Ok()) << "a missing argument is an error";
}

TEST(EventLists, InvokeEachEntryInOrderAndSkipTargetsThatAreGone) {
    SceneTestContext s;
    auto& d = s.Add<Derived>();
    SceneObject& gone = s.Object("Gone");
    gone.Add<Derived>();
    SceneObject& lamp = s.Object("Lamp");
    EventList list;
    // An entry can give its target by the owning object's id, as here, or by the component's own
    // id, as in the third entry; both reach the same component.
    list.Add({d.Owner().Id(), "Derived", "AddCash", Value(10)});
    list.Add({gone.Id(), "Derived", "AddCash", Value(10)});
    list.Add({d.Id(), "Derived", "AddCash", Value(5)});
    list.Add({lamp.Id(), "", "SetActive", Value(false)});
    SceneObject::Destroy(gone);
    // Destruction waits for the end of the frame, so without this step the second entry would
    // still find its target.
    s.Frames(1);
    list.Invoke();
    // The entries for `d` add 10 and 5. The one between them, whose target is gone, adds nothing
    // and does not stop those after it.
    EXPECT_FLOAT_EQ(d.cash, 15);
    EXPECT_FALSE(lamp.ActiveSelf());
    EXPECT_FALSE(InvokeEntry({d.Id(), "Derived", "NoSuchCall", {}}).Ok());
}

TEST(CallsByName, ANoneArgumentIsAnArgumentOnEveryPath) {
    SceneTestContext s;
    auto& taker = s.Add<CallTaker>();
    SceneObject& lamp = s.Object("Lamp");
    // One argument whose value is none, which is different from the empty argument list used in
    // the next test.
    const Value none[] = {Value()};
    struct Case {
        const char* path;
        std::function<Result<void>()> call;
    };
    const Case cases[] = {
        {"routine by name", [&] { return taker.StartRoutine("HoldNow", none); }},
        {"message", [&] { return Behaviour::SendToObject(taker.Owner(), "Hold", none); }},
        {"invoke by name", [&]() -> Result<void> {
             // This path's result carries a value, so it is reduced to Result<void> to fit the
             // table: an error is passed on and a returned value dropped.
             auto r = InvokeByName(taker, "Hold", none);
             if (!r) return r.GetError();
             return Success();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each path starts with a filled reference and a zero count. Otherwise the reference
        // cleared by the first path would let the later ones pass without doing anything.
        taker.held = &lamp;
        taker.calls = 0;
        auto called = c.call();
        ASSERT_TRUE(called.Ok()) << called.ErrorMessage();
        EXPECT_FALSE(taker.held) << "none cleared the reference";
        EXPECT_EQ(taker.calls, 1);
    }
    taker.held = &lamp;
    taker.StartRoutine("HoldNow", Value());  // the form game code writes
    EXPECT_FALSE(taker.held);
}

TEST(CallsByName, ArgumentsThatDoNotFitCallNothingAndSayWhy) {
    SceneTestContext s;
    auto& taker = s.Add<CallTaker>();
    const Value two[] = {Value("two")};
    const Value five[] = {Value(5)};
    struct Case {
        const char* path;
        std::function<Result<void>()> call;
        const char* message;
    };
    const Case cases[] = {
        {"routine without its argument", [&] { return taker.StartRoutine("HoldNow", {}); },
         "CallTaker.HoldNow takes 1 argument(s), got 0"},
        {"message with a string for an int", [&] { return Behaviour::SendToObject(taker.Owner(), "Count", two); },
         "CallTaker.Count argument 1 expects an int, got \"two\""},
        {"routine with an int for a reference", [&] { return taker.StartRoutine("HoldNow", five); },
         "CallTaker.HoldNow argument 1 expects a reference, got 5"},
        {"unknown routine", [&] { return taker.StartRoutine("Nap", {}); }, "has no routine \"Nap\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto called = c.call();
        ASSERT_FALSE(called.Ok());
        // The expected text is searched for within the message, which leaves room for other
        // wording around it.
        EXPECT_NE(called.ErrorMessage().find(c.message), std::string::npos) << called.ErrorMessage();
        // The count is not reset between cases, because none of them may raise it.
        EXPECT_EQ(taker.calls, 0);
    }
    taker.CallLater("Count", 0);  // Count needs its argument: nothing is scheduled
    EXPECT_FALSE(taker.IsCallPending("Count"));
}

TEST(CallsByName, TheDryRunUsesTheCallsOwnCodecsAndCallsNothing) {
    SceneTestContext s;
    auto& derived = s.Add<Derived>();
    const MethodDesc* set = TypeDescOf<Derived>().FindMethod("Set");
    const Value fits[] = {Value(3), Value("x")};
    const Value swapped[] = {Value("x"), Value(3)};
    EXPECT_TRUE(set->check(fits).Ok());
    // This message starts at the argument, without the type and method name that the by-name calls
    // above include in theirs.
    EXPECT_EQ(set->check(swapped).ErrorMessage(), "argument 1 expects an int, got \"x\"");
    // The one value passed is of the right type, so the count is the only thing wrong.
    EXPECT_EQ(set->check(std::span<const Value>(fits, 1)).ErrorMessage(), "takes 2 argument(s), got 1");
    // `fits` would have set the level to 3, so a check that really made the call would be seen
    // here.
    EXPECT_EQ(derived.level, 1) << "a dry run changes nothing";
}

}  // namespace
}  // namespace hg
