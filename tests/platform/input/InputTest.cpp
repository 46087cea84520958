/*
 * Checks how Input turns SDL events, injected keys, stick values, scripted overrides and scenario
 * commands into per-frame state. Keys and pointers are queued and show after the next BeginFrame,
 * while axis overrides and stick values can be read at once. All the state is static, so the
 * fixture resets it around each of its tests. The later tests cover the scenario commands, which
 * go through a running scene, and the recording and replay of events through ObserveEvents and
 * Apply.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "SceneTestContext.h"
#include "platform/core/ScenarioCommands.h"
#include "platform/input/Input.h"

namespace hg {
namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        // SDL gives finger positions as fractions of the window, so the expected pixel positions
        // depend on this size: (0.1, 0.2) becomes (100, 100).
        Input::SetScreenSize(Vec2(1000, 500));
    }
    void TearDown() override { Input::Reset(); }
};

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    // One touch device for all fingers, so only fingerId tells them apart.
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A held key makes SDL send further key-down events with repeat set; the flag lets a test imitate
// them.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST_F(InputTest, KeysGoDownAndUpForOneFrameEach) {
    auto down = KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE);
    Input::HandleSdlEvent(&down);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    auto repeat = KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true);
    Input::HandleSdlEvent(&repeat);
    Input::BeginFrame();
    // A repeated key-down is not a new press: the key stays held, but GetKeyDown has to remain
    // false.
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
    auto up = KeyEvent(SDL_KEYUP, SDLK_ESCAPE);
    Input::HandleSdlEvent(&up);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    // A press and release between two frames still shows as both.
    Input::InjectKey(Key::K, true);
    Input::InjectKey(Key::K, false);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::K));
    EXPECT_TRUE(Input::GetKeyUp(Key::K));
    EXPECT_FALSE(Input::GetKey(Key::K));

    // The phone's back key is the escape key.
    auto back = KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK);
    Input::HandleSdlEvent(&back);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
}

TEST_F(InputTest, AxesTakeTheOverrideOrElseTheSourcePushedFurthest) {
    struct Case {
        // Empty means that the source is not set, which differs from a source set to 0.
        std::optional<float> stick;
        bool rightKey;
        std::optional<float> scripted;
        float expected;
    };
    // A held key counts as a full push of 1 and so beats a stick at 0.3. An override wins over
    // both, even when it is smaller, and an override of 0 still silences a held key.
    const Case cases[] = {
        {std::nullopt, false, std::nullopt, 0},
        {0.3f, false, std::nullopt, 0.3f},
        {0.3f, true, std::nullopt, 1},
        {-0.4f, false, std::nullopt, -0.4f},
        {0.3f, true, 0.5f, 0.5f},
        {std::nullopt, true, 0.0f, 0},
    };
    for (const Case& c : cases) {
        Input::Reset();
        if (c.stick) Input::SetStickAxis("Horizontal", *c.stick);
        if (c.rightKey) Input::InjectKey(Key::Right, true);
        if (c.scripted) Input::SetAxisOverride("Horizontal", *c.scripted);
        Input::BeginFrame();
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.expected);
    }
    Input::Reset();
    Input::InjectKey(Key::S, true);
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -1);
    // An axis that nothing feeds reads 0.
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 0);
    Input::SetStickAxis("Throttle", 2);
    // A stick value beyond the range is clamped, here from 2 to 1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Throttle"), 1);
}

TEST_F(InputTest, FingersKeepSmallIdsAndPhasesAcrossFrames) {
    auto a = Finger(SDL_FINGERDOWN, 9001, 0.1f, 0.2f);
    auto b = Finger(SDL_FINGERDOWN, 9002, 0.5f, 0.5f);
    Input::HandleSdlEvent(&a);
    Input::HandleSdlEvent(&b);
    Input::BeginFrame();
    ASSERT_EQ(Input::Pointers().size(), 2u);
    // SDL's finger ids can be large, so pointers get small ids of their own, in the order the
    // fingers came down.
    EXPECT_EQ(Input::Pointers()[0].id, 0);
    EXPECT_EQ(Input::Pointers()[0].position, Vec2(100, 100));
    EXPECT_EQ(Input::Pointers()[1].id, 1);
    EXPECT_EQ(Input::Pointers()[1].phase, PointerPhase::Began);
    EXPECT_EQ(Input::TouchCount(), 2);

    auto moveA = Finger(SDL_FINGERMOTION, 9001, 0.2f, 0.2f);
    auto upB = Finger(SDL_FINGERUP, 9002, 0.5f, 0.5f);
    Input::HandleSdlEvent(&moveA);
    Input::HandleSdlEvent(&upB);
    Input::BeginFrame();
    EXPECT_EQ(Input::Pointers()[0].phase, PointerPhase::Moved);
    // From x = 0.1 to 0.2 of a width of 1000 is 100 pixels.
    EXPECT_EQ(Input::Pointers()[0].delta, Vec2(100, 0));
    EXPECT_EQ(Input::Pointers()[1].phase, PointerPhase::Ended);
    // A lifted finger stays in Pointers for one frame with phase Ended, but no longer counts as a
    // touch.
    EXPECT_EQ(Input::TouchCount(), 1);

    auto c = Finger(SDL_FINGERDOWN, 9003, 0.9f, 0.9f);
    Input::HandleSdlEvent(&c);
    Input::BeginFrame();
    ASSERT_EQ(Input::Pointers().size(), 2u);
    EXPECT_EQ(Input::Pointers()[0].phase, PointerPhase::Held);
    EXPECT_EQ(Input::Pointers()[1].id, 1);  // the lifted finger's id is free again
    // A finger that merely rests is still listed as a pointer but makes no event, so only the new
    // one appears.
    ASSERT_EQ(Input::FramePointerEvents().size(), 1u);
    EXPECT_EQ(Input::FramePointerEvents()[0].phase, PointerPhase::Began);
}

TEST_F(InputTest, SdlsMouseCopiesOfTouchesAreDropped) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL can send a mouse event for a touch, marked with this id. Taking it as well would count
    // one press twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    Input::HandleSdlEvent(&e);
    // The same event from a real mouse. Its position is already in pixels, so it is not scaled by
    // the screen size.
    e.button.which = 0;
    e.button.x = 30;
    e.button.y = 40;
    Input::HandleSdlEvent(&e);
    Input::BeginFrame();
    ASSERT_EQ(Input::Pointers().size(), 1u);
    EXPECT_EQ(Input::Pointers()[0].id, Input::kMousePointer);
    EXPECT_EQ(Input::Pointers()[0].position, Vec2(30, 40));
}

TEST_F(InputTest, LosingFocusLiftsEverythingHeld) {
    Input::InjectKey(Key::W, true);
    auto finger = Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    Input::HandleSdlEvent(&finger);
    Input::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Releases that happen while the window is out of focus may never arrive, so all that is held
    // has to be let go now or it would stay down.
    Input::HandleSdlEvent(&focus);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
    EXPECT_EQ(Input::TouchCount(), 0);
    ASSERT_EQ(Input::FramePointerEvents().size(), 1u);
    EXPECT_EQ(Input::FramePointerEvents()[0].phase, PointerPhase::Ended);
    // The same finger lifted after focus came back is a finger nobody knows any more.
    auto lifted = Finger(SDL_FINGERUP, 5, 0.5f, 0.5f);
    Input::HandleSdlEvent(&lifted);
    Input::BeginFrame();
    EXPECT_TRUE(Input::FramePointerEvents().empty());
}

TEST_F(InputTest, KeyNamesReadAsScenariosWriteThem) {
    struct Case {
        const char* name;
        std::optional<Key> key;
    };
    // Some keys answer to more than one name, such as Enter and Return, or 1 and Alpha1, and case
    // does not matter for "escape". Unknown and empty names give no key.
    const Case cases[] = {
        {"Escape", Key::Escape}, {"escape", Key::Escape}, {"K", Key::K},       {"Enter", Key::Return},
        {"Return", Key::Return}, {"1", Key::Digit1},      {"Alpha1", Key::Digit1}, {"F5", Key::F5},
        {"UpArrow", Key::Up},    {"Nope", std::nullopt},  {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Input::KeyFromName(c.name), c.key) << c.name;
    EXPECT_EQ(Input::KeyFromName(Input::KeyName(Key::Space)), Key::Space);
}

// The least context that lets a command run outside a scenario file: frames go to the test scene,
// paths never resolve, and the line is always 1. It keeps a reference, so the scene has to outlive
// it.
class FrameCounter final : public ScenarioContext {
public:
    explicit FrameCounter(SceneTestContext& scene) : scene(scene) {}
    Result<Object*> Resolve(std::string_view) override { return Error{"no paths here"}; }
    void RunFrames(int count) override { scene.Frames(count); }
    int Line() const override { return 1; }

private:
    SceneTestContext& scene;
};

// Runs one command as a scenario would. Nothing returned means success; otherwise the text says
// what went wrong, including a keyword that has no handler.
std::optional<std::string> RunCommand(const char* keyword, const char* rest, ScenarioContext& context) {
    const ScenarioCommandHandler* handler = ScenarioCommands::Find(keyword);
    if (!handler) return std::string("no handler");
    auto result = (*handler)(rest, context);
    if (!result) return result.ErrorMessage();
    return std::nullopt;
}

TEST(InputScenario, KeyAndAxisCommandsFeedTheRunningEngine) {
    SceneTestContext s;
    FrameCounter context(s);
    EXPECT_EQ(RunCommand("key", "down Escape", context), std::nullopt);
    // The test runs no frame itself, yet the press can be read, so the command has to let a frame
    // begin before it returns.
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    EXPECT_EQ(RunCommand("key", "up Escape", context), std::nullopt);
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKey(Key::Escape));
    EXPECT_EQ(RunCommand("axis", "Horizontal 0.5", context), std::nullopt);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.5f);

    const std::pair<const char*, const char*> bad[] = {
        {"key", "down Nope"}, {"key", "sideways Escape"}, {"axis", "Horizontal fast"}, {"axis", "Vertical 2"},
        {"axis", "Vertical"},
    };
    // The good commands above have shown that both handlers exist, so an error here comes from the
    // arguments.
    for (auto [keyword, rest] : bad) EXPECT_NE(RunCommand(keyword, rest, context), std::nullopt) << keyword << " " << rest;
    // A refused command leaves the axis as it was; the value 2 is an error here, not clamped as a
    // stick value is.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0);
}

}  // namespace
}  // namespace hg

namespace hg {
namespace {

// One observed event, with the flag that tells whether it was reported as part of a beginning
// frame.
struct Seen {
    InputEvent event;
    bool thisFrame = false;
};

TEST_F(InputTest, AnObserverSeesEachOutsideEventAndApplyTakesItBackTheSameWay) {
    std::vector<Seen> seen;
    Input::ObserveEvents([&seen](const InputEvent& e, bool thisFrame) { seen.push_back({e, thisFrame}); });
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    Input::HandleSdlEvent(&down);
    Input::SetAxisOverride("Horizontal", 0.25f);
    EXPECT_EQ(seen.size(), 1u);  // the key waits for the frame; the override is set at once
    EXPECT_FALSE(seen[0].thisFrame);
    EXPECT_EQ(seen[0].event.kind, InputEvent::Kind::AxisOverride);
    Input::BeginFrame();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[1].thisFrame);
    EXPECT_EQ(seen[1].event.key, Key::Space);
    // The observer holds a reference to the local vector, so it is removed before the loop below
    // walks that vector and before the test ends.
    Input::ObserveEvents({});

    // What was seen, applied to a fresh input, reads the same.
    Input::Reset();
    for (const Seen& s : seen) Input::Apply(s.event);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.25f);
}

// Apply still works while live input is off, so recorded events can be fed in without the real
// keyboard mixing in.
TEST_F(InputTest, WithLiveInputOffTheWindowsEventsBringNothing) {
    Input::SetLiveInput(false);
    SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    Input::HandleSdlEvent(&down);
    InputEvent fed{InputEvent::Kind::Key};
    fed.key = Key::Escape;
    fed.down = true;
    Input::Apply(fed);
    Input::BeginFrame();
    // The switch is static, and other tests depend on SDL events getting through.
    Input::SetLiveInput(true);
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Escape));
}

}  // namespace
}  // namespace hg
