// Recording a run and playing it back through the real App, engine, input and store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "CodeSceneSource.h"
#include "ScenarioFixture.h"
#include "SceneTestContext.h"
#include "platform/app/App.h"
#include "platform/app/Replay.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"

namespace hg {

// Hops on Space by `hopHeight` and a random bonus, walks on the horizontal axis.
class Hopper final : public Behaviour {
public:
    // It changes only the height of a hop, so a run with another value keeps the same `hops` and
    // `bonus` and differs in position alone.
    static float hopHeight;  // a tuning constant of the code, not registered
    int hops = 0;
    int bonus = 0;

    // The random number is drawn only on a hop, so `bonus` depends on the seed and on which frames
    // see the key go down. The walk is scaled by the frame's time, so the end position depends on
    // the frame times as well.
    void OnFrame() override {
        Transform& t = Owner().GetTransform();
        Vec3 p = t.LocalPosition();
        p.x += Input::GetAxis("Horizontal") * Time::DeltaTime();
        if (Input::GetKeyDown(Key::Space)) {
            ++hops;
            bonus += Random::Range(0, 100);
            p.y += hopHeight;
        }
        t.SetLocalPosition(p);
    }

    static void Describe(TypeInfo<Hopper>& t) {
        t.base<Behaviour>().field("hops", &Hopper::hops).field("bonus", &Hopper::bonus);
    }
};

// One value is shared by all tests in the process, so a test that changes it has to put it back to
// 1.
float Hopper::hopHeight = 1;
HG_REGISTER_TYPE(Hopper)

namespace {

using ::testing::HasSubstr;

// Needs a running launch of the field scene, since the object found is used at once. The scene
// owns the result, so don't keep it past the launch.
const Hopper* TheHopper() { return SceneObject::Find("Field")->Get<Hopper>(); }

// Recording and playback each call this for a scene source of their own. "Shadow" is a child
// without a Hopper, so it moves only through its parent.
std::unique_ptr<EngineAccess::SceneSource> FieldScene() {
    return MakeCodeScenes({{"Field", [] {
                                SceneObject& field = BuildAsleep("Field");
                                field.Add<Hopper>();
                                BuildAsleep("Shadow", &field);
                            }}});
}

// Each call makes its own data folder. Launches that should share a store must therefore share one
// LaunchOptions, while a playback with fresh options starts without the recorded launch's files.
LaunchOptions Options(std::function<std::unique_ptr<EngineAccess::SceneSource>()> scenes, uint64_t seed = 1) {
    LaunchOptions options;
    options.dataDir = MakeTempDir("hg-replay");
    options.sceneSource = std::move(scenes);
    options.seed = seed;
    return options;
}

void Frames(App& app, int count) {
    for (int i = 0; i < count; ++i) app.Step();
}

// Takes two frames, one that sees the key go down and one that sees it released; the frame counts
// in the tests include both.
void Press(App& app, Key key) {
    Input::InjectKey(key, true);
    app.Step();
    Input::InjectKey(key, false);
    app.Step();
}

// Records one launch of `options` played by `play`; the recording's path.
std::string Record(const LaunchOptions& options, const std::function<void(App&)>& play) {
    const std::string path = MakeTempDir("hg-recording") + "/run.hgr";
    // The recorder is given the same seed the launch uses, because a playback takes its seed from
    // the file and not from its own options.
    auto recorder = RunRecorder::Create(path, options.seed, "0123456789abcdef");
    EXPECT_TRUE(recorder) << recorder.ErrorMessage();
    // A recorded launch starts from the statics' first values, as a new process's does.
    Registry::SnapshotStatics();
    Registry::RestoreStatics();
    App app(options);
    // Attached before Launch, so the observer is in place from the first frame. The App gets a
    // bare pointer; `recorder` is declared before `app` and so is destroyed after it.
    app.SetFrameObserver(recorder.Value().get());
    EXPECT_TRUE(app.Launch(0));
    play(app);
    // Quits while the recorder still exists; the callers read the file as soon as the path is
    // returned.
    app.Quit();
    return path;
}

// A playthrough: a hop at frame 31, a walk with a scripted axis and a
// tap, then a rest.
void Playthrough(App& app) {
    // The frames add up as 30 + 2 for the key press + 100 + 1 for the pointer + 67 = 200. The axis
    // is set after frame 32 and cleared after frame 133, so the walk lasts 101 frames.
    Frames(app, 30);
    Press(app, Key::Space);
    Input::SetAxisOverride("Horizontal", 0.5f);
    Frames(app, 100);
    Input::InjectPointer(0, PointerPhase::Began, Vec2(40, 50));
    app.Step();
    // The release and the axis reset have no step of their own; both take effect in frame 134, the
    // first of the 67.
    Input::InjectPointer(0, PointerPhase::Ended, Vec2(40, 50));
    Input::ClearAxisOverrides();
    Frames(app, 67);  // 200 frames in all
}

TEST(Replay, APlaythroughPlaysBackToTheSameStateAtEveryCheck) {
    LaunchOptions options = Options(FieldScene, 99);
    // Copied out inside the callback, because Record quits the App before it returns and the
    // Hopper can't be read after that.
    int hops = 0, bonus = 0;
    Vec3 end{0};
    const std::string path = Record(options, [&](App& app) {
        Playthrough(app);
        const Hopper* hopper = TheHopper();
        hops = hopper->hops;
        bonus = hopper->bonus;
        end = hopper->Owner().GetTransform().LocalPosition();
    });
    // Proves that the key reached the Hopper. Without a hop the comparison of `bonus` below would
    // be 0 against 0 and show nothing.
    ASSERT_EQ(hops, 1);

    auto recording = ReadRecording(path);
    ASSERT_TRUE(recording) << recording.ErrorMessage();
    EXPECT_EQ(recording->seed, 99u);
    EXPECT_EQ(recording->frames, 200u);
    EXPECT_EQ(recording->events.size(), 6u);  // key down, up, axis, pointer began, ended, axes cleared
    EXPECT_TRUE(recording->store.empty());

    App replay(Options(FieldScene));  // another data folder, seed 1: the recording's seed wins
    auto outcome = PlayRecording(replay, recording.Value(), "", false);
    ASSERT_TRUE(outcome) << outcome.ErrorMessage();
    EXPECT_TRUE(outcome->matched) << outcome->Describe();
    // A check falls on each 60th frame, and 200 is no multiple of 60, so the end adds a fourth.
    EXPECT_EQ(outcome->checks, 4);  // frames 60, 120, 180 and the end
    const Hopper* hopper = TheHopper();
    // An equal bonus shows that the recording's seed 99 was used in place of the options' seed 1.
    EXPECT_EQ(hopper->bonus, bonus);
    EXPECT_EQ(hopper->Owner().GetTransform().LocalPosition(), end);
}

TEST(Replay, AChangedConstantIsCaughtAtTheFirstCheckAfterItActs) {
    LaunchOptions options = Options(FieldScene);
    const std::string path = Record(options, [](App& app) {
        Frames(app, 90);
        // The hop lies between the checks at 60 and 120, so the first still matches and the second
        // is the earliest that can see the changed height.
        Press(app, Key::Space);  // frame 91
        Frames(app, 100);
    });
    auto recording = ReadRecording(path);
    ASSERT_TRUE(recording) << recording.ErrorMessage();

    Hopper::hopHeight = 1.5f;
    App replay(Options(FieldScene));
    auto outcome = PlayRecording(replay, recording.Value(), "", false);
    // Restored before the first ASSERT, since a failed ASSERT leaves the test at once and would
    // hand 1.5 to the tests after it.
    Hopper::hopHeight = 1;
    ASSERT_TRUE(outcome) << outcome.ErrorMessage();
    EXPECT_FALSE(outcome->matched);
    EXPECT_EQ(outcome->frame, 120u);
    // The object now stands 1.5 up instead of 1, while its hop count and bonus are as recorded.
    EXPECT_EQ(outcome->part, "Field");
    EXPECT_EQ(outcome->checks, 1);  // frame 60 still held
    EXPECT_THAT(outcome->Describe(), HasSubstr("differs at frame 120, first at \"Field\""));
    // The launch stays where it parted, for a look.
    EXPECT_TRUE(replay.Running());
    EXPECT_EQ(Time::FrameCount(), 120u);
}

TEST(Replay, TheRecordedStoreAndSeedAreWhatThePlaybackStartsFrom) {
    LaunchOptions options = Options(FieldScene, 5);
    // Writes the store into the folder that Record then launches from, as both use the same
    // `options`.
    App before(options);
    ASSERT_TRUE(before.OpenData());
    // The recording is made of lines with quoted words, so quotes and a line break inside a value
    // test its escaping.
    Prefs::SetString("name", "a \"quoted\" name\nwith a break");
    Prefs::SetFloat("volume", 0.3f);
    // Quit before Record opens a second App on the same folder.
    before.Quit();
    const std::string path = Record(options, [](App& app) {
        Press(app, Key::Space);
        Frames(app, 10);
    });
    auto recording = ReadRecording(path);
    ASSERT_TRUE(recording) << recording.ErrorMessage();
    ASSERT_EQ(recording->store.size(), 2u);

    // This launch has a folder of its own, so the values read below can only have come from the
    // recording.
    App replay(Options(FieldScene));
    auto outcome = PlayRecording(replay, recording.Value(), "", false);
    ASSERT_TRUE(outcome && outcome->matched);
    EXPECT_EQ(Prefs::GetString("name"), "a \"quoted\" name\nwith a break");
    EXPECT_FLOAT_EQ(Prefs::GetFloat("volume"), 0.3f);

    // Another seed gives another bonus: the check catches it.
    Recording reseeded = recording.Value();
    // Only the copy's seed changes; its events and hashes still belong to seed 5. The mismatch
    // relies on seeds 5 and 6 drawing different bonuses, so check that if either seed is changed.
    reseeded.seed = 6;
    // Ends the first playback, so the same App can be launched again by the next one.
    replay.Quit();
    auto differs = PlayRecording(replay, reseeded, "", false);
    ASSERT_TRUE(differs);
    EXPECT_FALSE(differs->matched);
    EXPECT_EQ(differs->part, "Field");
}

TEST(ReplayFile, ADamagedFileIsRefusedWithItsLine) {
    const std::string head = "hearthguard replay 1\nseed 1\ncontent 0\nstart 0\nscreen 1024 576\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"", "empty, not a recorded run"},
        {"a scenario\n", "run.hgr:1: not a recorded run"},
        {head, "has no end line"},
        {head + "3 key down Space\n2 key up Space\nend 5\n", "run.hgr:7: frame 2 comes after frame 3"},
        {head + "0 key down Space\nend 5\n", "run.hgr:6: frames count from 1"},
        {head + "4 key sideways Space\nend 5\n", "run.hgr:6: key down or key up expected"},
        {head + "4 key down Hyper\nend 5\n", "run.hgr:6: unknown key \"Hyper\""},
        {head + "4 pointer 0 began nan 3\nend 5\n", "run.hgr:6: a pixel position expected"},
        {head + "4 axis \"Horizontal 0.5\nend 5\n", "run.hgr:6: a quoted word is not closed"},
        {head + "4 hash 12345\nend 5\n", "run.hgr:6: a hash of 16 hex digits expected"},
        {head + "4 part 0000000000000001 \"Field\"\nend 5\n", "run.hgr:6: part belongs after the hash"},
        {head + "4 teleport\nend 5\n", "run.hgr:6: unknown entry \"teleport\""},
        {head + "9 release\nend 5\n", "run.hgr:7: the run ends before its last entry's frame"},
        {head + "store \"k\" bool 1\nend 5\n", "run.hgr:6: a stored value is int, float or string"},
        {head + "end 5\n4 release\n", "run.hgr:7: nothing may follow the end line"},
    };
    for (const Case& c : cases) {
        // The text is parsed straight from memory; the name passed along is the one that the
        // messages begin with.
        auto parsed = ParseRecording(c.text, "run.hgr");
        ASSERT_FALSE(parsed) << c.text;
        EXPECT_THAT(parsed.ErrorMessage(), HasSubstr(c.message)) << c.text;
    }
}

TEST(ReplayFile, OnlyARegularFileOfBoundedSizeIsRead) {
    const std::string dir = MakeTempDir("hg-recording");
    // A folder exists but holds no recording, so it gets another message than a path where there
    // is nothing.
    EXPECT_THAT(ReadRecording(dir).ErrorMessage(), HasSubstr("is not a regular file"));
    EXPECT_THAT(ReadRecording(dir + "/missing.hgr").ErrorMessage(), HasSubstr("cannot read the recording"));
}

TEST(ReplayFile, EveryEventKindReadsBackAsWritten) {
    Recording r;
    // The largest 64-bit unsigned value, which would be lost if the seed were read through a
    // signed integer or a double.
    r.seed = 18446744073709551615ull;
    r.contentVersion = "00000000000000ff";
    r.buildIndex = 2;
    // One value for each type a store can hold. The space in the key and the quotes and backslash
    // in the text only survive if they are quoted and escaped.
    r.store = {{"a key", 7}, {"b", 0.1f}, {"c", std::string("x \"y\" \\ z")}};
    auto event = [](InputEvent::Kind kind) { return InputEvent{kind}; };
    InputEvent key = event(InputEvent::Kind::Key);
    key.key = Key::F12;
    key.down = true;
    InputEvent pointer = event(InputEvent::Kind::Pointer);
    // 0.1 has no exact binary form, and the test compares with ==, so the text must carry enough
    // digits to give back the same float.
    pointer.pointer = {Input::kMousePointer, PointerPhase::Hover, Vec2(0.1f, 1e7f)};
    InputEvent axis = event(InputEvent::Kind::AxisOverride);
    axis.axis = "Fire \"1\"";
    axis.value = -0.333f;
    InputEvent pad = event(InputEvent::Kind::GamepadY);
    pad.value = 0.75f;
    InputEvent screen = event(InputEvent::Kind::ScreenSize);
    screen.screen = Vec2(1280, 720);
    screen.pixelsPerWindowUnit = 2;
    // Frames may repeat but not go back, or the parser would refuse the text. Events of the same
    // frame have to keep their order, as the checks by index below rely on it.
    r.events = {{1, key}, {1, pointer}, {2, axis}, {2, pad}, {3, event(InputEvent::Kind::ReleaseAll)},
                {3, event(InputEvent::Kind::ClearAxisOverrides)}, {4, screen}};
    // One check at frame 2 with both kinds of detail: a part with its new hash, and the name of a
    // part that is gone.
    r.checks = {{2, 42, {{"Field #2", 7}}, {"Gone/Child"}}};
    // Must be at least 4, the frame of the last event, or the parser reports that the run ends too
    // early.
    r.frames = 9;

    auto back = ParseRecording(FormatRecording(r), "run.hgr");
    ASSERT_TRUE(back) << back.ErrorMessage();
    // Comparing the texts covers all that is written, but a field the writer left out would be
    // absent from both. The direct comparisons below catch that for the fields they name.
    EXPECT_EQ(FormatRecording(back.Value()), FormatRecording(r));
    EXPECT_EQ(back->seed, r.seed);
    EXPECT_EQ(std::get<std::string>(back->store[2].second), "x \"y\" \\ z");
    EXPECT_EQ(back->events[2].event.axis, "Fire \"1\"");
    EXPECT_EQ(back->events[2].event.value, -0.333f);
    EXPECT_EQ(back->events[1].event.pointer.position, Vec2(0.1f, 1e7f));
    EXPECT_EQ(back->checks[0].changed[0].name, "Field #2");
    EXPECT_EQ(back->checks[0].gone[0], "Gone/Child");
}

TEST(ReplayScenario, AReplayLineChecksTheRunAndTheScriptGoesOnFromItsEnd) {
    LaunchOptions options = Options([] { return scenario_test::MakeTestScenes(); });
    // 130 frames give checks at 60, 120 and the end, the three that the output below reports.
    const std::string path = Record(options, [](App& app) { Frames(app, 130); });

    // The second script line finds 130 frames seen without any step of its own, so it runs in the
    // launch that the replay left behind.
    auto run = scenario_test::RunScript("replay " + path + "\nexpect Menu:Probe.framesSeen == 130\n");
    EXPECT_TRUE(run.passed) << run.output;
    EXPECT_THAT(run.output, HasSubstr("ok line 1: replay " + path + ": expected the recorded state, actual the "
                                      "state matched the recording at all 3 check(s) over 130 frames"));

    // A tampered check (the menu's probe and the total) fails the line and names both.
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string tampered = text.str();
    const size_t hash = tampered.find("60 hash ");
    // "60 hash " is 8 characters long, so this overwrites the 16 hex digits right after it. The
    // length stays the same and no line moves.
    tampered.replace(hash + 8, 16, "0000000000000000");
    const size_t part = tampered.find(" \"Menu\"\n", hash);
    // `part` points at the space before the quoted name, and the 16 characters in front of it are
    // that part's hash. The total makes the check fail, and the part's hash lets the message name
    // "Menu".
    tampered.replace(part - 16, 16, "0000000000000000");
    const std::string tamperedPath = MakeTempDir("hg-recording") + "/tampered.hgr";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // script reads it.
    std::ofstream(tamperedPath) << tampered;
    // Expects 60 because the playback stops at the check that failed, and the script goes on from
    // that frame.
    run = scenario_test::RunScript("replay " + tamperedPath + "\nexpect Menu:Probe.framesSeen == 60\n");
    EXPECT_FALSE(run.passed);
    EXPECT_THAT(run.output, HasSubstr("FAIL line 1: replay " + tamperedPath +
                                      ": expected the recorded state, actual the state differs at frame 60, "
                                      "first at \"Menu\""));
    // A replay that differs fails its own line only; the lines after it still run.
    EXPECT_THAT(run.output, HasSubstr("ok line 2"));
}

TEST(ReplayScenario, ABrokenRecordingEndsTheScriptWithItsLine) {
    const std::string path = MakeTempDir("hg-recording") + "/broken.hgr";
    std::ofstream(path) << "hearthguard replay 1\nseed x\nend 1\n";
    auto run = scenario_test::RunScript("start\nreplay " + path + "\n");
    EXPECT_FALSE(run.passed);
    EXPECT_THAT(run.output, HasSubstr("error line 2 in test.scn: " + path + ":2: a seed expected, got \"x\""));

    run = scenario_test::RunScript("start\nreplay\n");
    EXPECT_THAT(run.output, HasSubstr("error line 2 in test.scn: replay needs a recorded run's file"));
    EXPECT_THAT(run.output, HasSubstr("0 passed, 1 failed"));  // refused before the start line ran
}

}  // namespace
}  // namespace hg
