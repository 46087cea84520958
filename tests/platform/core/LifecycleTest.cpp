/*
 * Pins down when behaviours receive their hooks by logging them to a shared journal and comparing
 * it with an expected sequence. Recorder adds a line for each hook; a test then steps frames,
 * switches objects or destroys them and reads what was added. The journal is a global that
 * outlives a single test, so the fixture empties it before each one, and tests clear it again
 * after setup to drop the lines that setup caused.
 */
#include <gtest/gtest.h>

#include "SceneTestContext.h"

namespace hg {
namespace {

std::vector<std::string> journal;

// Writes every hook it receives into the journal as "<object>.<hook>".
class Recorder : public Behaviour {
public:
    Ref<SceneObject> spawnOnFrame;  // copied once during this behaviour's first frame update

    void OnCreate() override { Note("OnCreate"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnFirstFrame() override { Note("OnFirstFrame"); }
    void OnFrame() override {
        Note("OnFrame");
        if (spawnOnFrame) {
            SceneObject& copy = SceneObject::Copy(*spawnOnFrame);
            copy.SetName("Copy");
            // Emptying the reference makes the spawn happen once; otherwise each later frame would
            // add another copy.
            spawnOnFrame.Reset();
        }
    }
    void OnPhysicsStep() override { Note("OnPhysicsStep"); }
    void OnAfterFrame() override { Note("OnAfterFrame"); }
    void OnDestroy() override { Note("OnDestroy"); }

    static void Describe(TypeInfo<Recorder>& t) { t.base<Behaviour>().field("spawnOnFrame", &Recorder::spawnOnFrame); }

private:
    // The name is read when the hook fires, so renaming an object affects later lines only.
    void Note(const char* hook) { journal.push_back(Owner().Name() + "." + hook); }
};
HG_REGISTER_TYPE(Recorder)

std::vector<std::string> Only(const std::string& hook) {
    std::vector<std::string> out;
    for (const auto& line : journal) {
        // Matching on the end of the line ignores the object name and keeps journal order, so a
        // result still shows which object ran first.
        if (line.ends_with("." + hook)) out.push_back(line);
    }
    return out;
}

// Two objects built from code, the way a scene file builds them.
void BuildTwoObjects() {
    // Built asleep because Add on an active object runs OnCreate and OnEnable at once, which would
    // finish A before B exists. The load test expects both creates before either enable.
    BuildAsleep("A").Add<Recorder>();
    BuildAsleep("B").Add<Recorder>();
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    // The test framework makes a new fixture object for each test, so every test starts with its
    // own context.
    SceneTestContext s;
};

TEST_F(LifecycleTest, LoadGivesEveryCreateThenEveryEnableThenFirstFramesBeforeUpdates) {
    s.UseScenes({{"Scene0", BuildTwoObjects}, {"Scene1", BuildTwoObjects}});
    ASSERT_TRUE(Scenes::LoadNow(1).Ok());
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnCreate", "B.OnCreate", "A.OnEnable", "B.OnEnable"}));
    journal.clear();
    s.Frames(1);
    // The first two lines are enough: if either object had been updated before both had their
    // OnFirstFrame, that update would appear here.
    std::vector<std::string> firstFrame(journal.begin(), journal.begin() + 2);
    EXPECT_EQ(firstFrame, (std::vector<std::string>{"A.OnFirstFrame", "B.OnFirstFrame"}));
    EXPECT_EQ(Scenes::CurrentIndex(), 1);
}

TEST_F(LifecycleTest, CopyMadeMidFrameIsCreatedAtOnceAndStartsNextFrame) {
    SceneObject& original = s.Object("Original");
    original.Add<Recorder>();
    auto& spawner = s.Add<Recorder>("Spawner");
    // Uses up the first frame of both recorders, so that the later OnFirstFrame check can only be
    // met by the copy.
    s.Frames(1);
    journal.clear();
    spawner.spawnOnFrame = Ref<SceneObject>(original);
    s.Frames(1);
    // The copy was created and enabled inside the spawner's OnFrame (under the
    // original's name, renamed "Copy" just after) and got no frame update that frame.
    EXPECT_EQ(Only("OnCreate"), (std::vector<std::string>{"Original.OnCreate"}));
    EXPECT_EQ(Only("OnEnable"), (std::vector<std::string>{"Original.OnEnable"}));
    EXPECT_EQ(Only("OnFrame"), (std::vector<std::string>{"Original.OnFrame", "Spawner.OnFrame"}));
    journal.clear();
    s.Frames(1);
    EXPECT_EQ(Only("OnFirstFrame"), (std::vector<std::string>{"Copy.OnFirstFrame"}));
    // The copy joins the frame order last, behind the objects that were there before it. No second
    // copy appears, since the spawner's reference was emptied.
    EXPECT_EQ(Only("OnFrame"), (std::vector<std::string>{"Original.OnFrame", "Spawner.OnFrame", "Copy.OnFrame"}));
}

TEST_F(LifecycleTest, InactiveCopyWakesWhenActivated) {
    SceneObject& original = s.Object("Original");
    original.Add<Recorder>();
    original.SetActive(false);
    journal.clear();
    SceneObject& copy = SceneObject::Copy(original);
    EXPECT_FALSE(copy.ActiveSelf()) << "a copy keeps the original's active flag";
    // The original's OnCreate does not count for the copy. The copy has received nothing yet and
    // gets its own OnCreate on first activation.
    EXPECT_TRUE(journal.empty());
    copy.SetActive(true);
    // Both lines read "Original" because the copy takes over the name and is not renamed here.
    EXPECT_EQ(journal, (std::vector<std::string>{"Original.OnCreate", "Original.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoFrameHooksButWasCreated) {
    SceneObject& o = s.Object("Quiet");
    auto& r = o.Add<Recorder>();
    r.SetEnabled(false);
    journal.clear();
    s.Simulate(0.1);
    EXPECT_TRUE(journal.empty());
    r.SetEnabled(true);
    // There is no OnCreate in this list: it already ran inside Add, before the journal was
    // cleared.
    EXPECT_EQ(journal, (std::vector<std::string>{"Quiet.OnEnable"}));
}

TEST_F(LifecycleTest, DeactivatingAParentSilencesItsChildren) {
    SceneObject& parent = s.Object("Parent");
    SceneObject& child = s.Object("Child", &parent);
    child.Add<Recorder>();
    s.Frames(1);
    journal.clear();
    parent.SetActive(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"Child.OnDisable"}));
    // Switching the parent leaves the child's own flag alone and changes only its effective state.
    // That is why reactivating the parent is enough to bring the child back.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    journal.clear();
    s.Simulate(0.1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(SceneObject::Find("Child"), nullptr) << "finding by name sees active objects only";
    parent.SetActive(true);
    // Waking again gives OnEnable alone; OnCreate is not repeated for a component that already had
    // it.
    EXPECT_EQ(journal, (std::vector<std::string>{"Child.OnEnable"}));
}

// Switches another object off and on with its own object.
class SwitchesOther : public Behaviour {
public:
    Ref<SceneObject> other;
    void OnEnable() override {
        // The check is needed on the first call: Add on an active object runs OnEnable before the
        // caller has had a chance to assign `other`.
        if (other) other->SetActive(true);
    }
    void OnDisable() override {
        if (other) other->SetActive(false);
    }
    static void Describe(TypeInfo<SwitchesOther>& t) { t.base<Behaviour>().field("other", &SwitchesOther::other); }
};
HG_REGISTER_TYPE(SwitchesOther)

TEST_F(LifecycleTest, SwitchingAnObjectFromInsideAnotherSwitchReachesBothWholeTrees) {
    SceneObject& other = s.Object("Other");
    s.Object("B1", &other).Add<Recorder>();
    s.Object("B2", &other).Add<Recorder>();
    SceneObject& outer = s.Object("Outer");
    outer.Add<SwitchesOther>().other = &other;
    s.Object("A1", &outer).Add<Recorder>();
    s.Object("A2", &outer).Add<Recorder>();
    s.Frames(1);
    journal.clear();
    outer.SetActive(false);
    // Outer's own component is reached before its children, so the nested switch runs through B1
    // and B2 completely, and then the outer one carries on with A1 and A2. A walk that shared its
    // working state with the nested one would show up as a missing or repeated line.
    EXPECT_EQ(journal, (std::vector<std::string>{"B1.OnDisable", "B2.OnDisable", "A1.OnDisable", "A2.OnDisable"}));
    journal.clear();
    outer.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"B1.OnEnable", "B2.OnEnable", "A1.OnEnable", "A2.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectFirstActivatedLaterIsCreatedThen) {
    SceneObject& o = s.Object("Late");
    o.SetActive(false);
    o.Add<Recorder>();
    // Frames passing while the object is inactive must not create the component; only the
    // activation below does.
    s.Frames(2);
    EXPECT_TRUE(journal.empty());
    o.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"Late.OnCreate", "Late.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrame) {
    SceneObject& o = s.Object("Doomed");
    o.Add<Recorder>();
    Ref<SceneObject> ref(o);
    s.Frames(1);
    journal.clear();
    SceneObject::Destroy(o);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    s.Frames(1);
    EXPECT_FALSE(ref);
    // Stepping back two from the end needs at least two entries, so the test stops here if there
    // are fewer.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(journal.end() - 2, journal.end()),
              (std::vector<std::string>{"Doomed.OnDisable", "Doomed.OnDestroy"}));
    EXPECT_EQ(Only("OnFrame").size(), 1u) << "the frame that asked for it still runs it";
}

TEST_F(LifecycleTest, DestroyAfterADelayWaitsForGameTime) {
    SceneObject& o = s.Object("Later");
    Ref<SceneObject> ref(o);
    SceneObject::Destroy(o, 0.5f);
    // Game time reaches 0.4, stays there for the 1.0 simulated at scale 0, and then reaches 0.6,
    // past the 0.5 delay. If the delay ignored the time scale, the object would already be gone at
    // the second check.
    s.Simulate(0.4);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0);
    s.Simulate(1.0);
    EXPECT_TRUE(ref) << "game time stands still at time scale 0";
    Time::SetTimeScale(1);
    s.Simulate(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, RemovingOneComponentLeavesTheOthers) {
    SceneObject& o = s.Object("Two");
    auto& first = o.Add<Recorder>();
    o.Add<Recorder>();
    o.Remove(first);
    // The removed component is out of the results at once. The count is repeated after a frame to
    // show that end-of-frame work does not take the remaining one too.
    EXPECT_EQ(o.GetAll<Recorder>().size(), 1u);
    s.Frames(1);
    EXPECT_EQ(o.GetAll<Recorder>().size(), 1u);
    EXPECT_NE(o.Get<Recorder>(), nullptr);
}

}  // namespace
}  // namespace hg
