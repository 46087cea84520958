/*
 * Turns SDL events, injected input and replayed events into one queue, which BeginFrame drains
 * into the key, pointer and stick state that the getters read. Input therefore changes only at a
 * frame's start and holds still during it. Axis overrides and the screen size are the exception:
 * they take effect at the call. An observer sees both kinds, and Apply takes the same event type
 * back, sending it to the queue or to the matching setter. Live SDL input can be switched off
 * while injection and Apply go on working.
 */
#include "platform/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace hg::Input {
namespace {

constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
constexpr float kGamepadDeadZone = 0.15f;  // stick travel read as rest

struct NamedAxis {
    std::string name;
    float value = 0;
};

using Queued = InputEvent;

// Kept across Reset: a recording or a replay spans the launches of a run.
struct Taps {
    // Called for queued events as BeginFrame applies them, and for overrides and screen size when
    // they are set.
    EventObserver observer;
    // When false, HandleSdlEvent returns before looking at the event; injected and applied events
    // are still queued.
    bool live = true;
};

Taps& T() {
    static Taps taps;
    return taps;
}

// `thisFrame` is true for an event taken from the queue at a frame's start, and false for a
// setting that took effect at the call.
void Observe(const InputEvent& event, bool thisFrame) {
    if (T().observer) T().observer(event, thisFrame);
}

// Ties SDL's 64-bit finger id to the small pointer id used here, from touch down until release.
struct Finger {
    int64_t sdlId = 0;
    int id = 0;
};

struct State {
    std::array<bool, kKeyCount> held{};
    // The two edge arrays last one frame: BeginFrame clears them before it applies the queue.
    std::array<bool, kKeyCount> wentDown{};
    std::array<bool, kKeyCount> wentUp{};
    std::vector<Queued> queue;
    std::vector<Pointer> pointers;
    std::vector<PointerEvent> frameEvents;
    std::vector<NamedAxis> stick;
    // An entry here wins over stick, gamepad and keyboard in GetAxis, even when its value is 0.
    std::vector<NamedAxis> overrides;
    std::vector<Finger> fingers;
    Vec2 gamepad{0};  // left stick, x right and y up
    Vec2 screen{1024, 576};
    // Scales SDL mouse coordinates to screen pixels; at 2, a click at x = 100 lands on pixel 200.
    float pixelsPerWindowUnit = 1;
};

State& S() {
    static State state;
    return state;
}

size_t Index(Key key) { return static_cast<size_t>(key); }

// The result points into the vector, so it is good only until a pointer is added or erased.
Pointer* FindPointer(int id) {
    for (Pointer& p : S().pointers) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

float* FindAxis(std::vector<NamedAxis>& axes, std::string_view name) {
    for (NamedAxis& a : axes) {
        if (a.name == name) return &a.value;
    }
    return nullptr;
}

void SetAxis(std::vector<NamedAxis>& axes, std::string_view name, float value) {
    value = std::clamp(value, -1.0f, 1.0f);
    if (float* existing = FindAxis(axes, name)) {
        *existing = value;
    } else {
        axes.push_back({std::string(name), value});
    }
}

// Only a change of state sets an edge, so a second press of a held key does nothing. A press and
// release queued for the same frame leave `held` false but set both `wentDown` and `wentUp`, so a
// quick tap is not lost.
void ApplyKey(Key key, bool down) {
    if (key == Key::Unknown) return;
    State& s = S();
    size_t i = Index(key);
    if (down && !s.held[i]) {
        s.held[i] = true;
        s.wentDown[i] = true;
    } else if (!down && s.held[i]) {
        s.held[i] = false;
        s.wentUp[i] = true;
    }
}

void RecordEvent(const PointerEvent& e) {
    auto& events = S().frameEvents;
    // Many motion events arrive per frame; the UI needs only the last of a run.
    if (!events.empty() && (e.phase == PointerPhase::Moved || e.phase == PointerPhase::Hover)) {
        // Only the latest event is compared, so order is kept: moves of finger 0, then finger 1,
        // then finger 0 stay three events. The merged event keeps its place and takes the newer
        // position.
        PointerEvent& last = events.back();
        if (last.id == e.id && last.phase == e.phase) {
            last.position = e.position;
            return;
        }
    }
    events.push_back(e);
}

// Events that do not fit the pointer's state return early and never reach RecordEvent, so the
// frame's list holds only accepted changes. `delta` adds up over the frame: moves from x = 10 to
// 14 and then to 20 leave 10.
void ApplyPointer(const PointerEvent& e) {
    State& s = S();
    Pointer* p = FindPointer(e.id);
    switch (e.phase) {
        case PointerPhase::Began:
            // A second press without a release is dropped, so the running drag keeps its position
            // and delta.
            if (p && p->Down()) return;
            if (!p) {
                s.pointers.push_back({e.id, e.position, Vec2(0), PointerPhase::Began});
            } else {
                p->delta = Vec2(0);
                p->position = e.position;
                p->phase = PointerPhase::Began;
            }
            break;
        case PointerPhase::Moved:
            if (!p || !p->Down()) return;
            p->delta += e.position - p->position;
            p->position = e.position;
            // A pointer that began this frame stays Began even if it also moved, so code that
            // looks at phases still sees the press.
            if (p->phase != PointerPhase::Began) p->phase = PointerPhase::Moved;
            break;
        case PointerPhase::Ended:
            if (!p || !p->Down()) return;
            p->delta += e.position - p->position;
            p->position = e.position;
            p->phase = PointerPhase::Ended;
            break;
        case PointerPhase::Hover:
            if (p && p->Down()) return;
            // A hover at the same place adds no event.
            if (p && p->position == e.position) return;
            if (!p) {
                s.pointers.push_back({e.id, e.position, Vec2(0), PointerPhase::Hover});
            } else {
                p->delta += e.position - p->position;
                p->position = e.position;
            }
            break;
        case PointerPhase::Held:
            return;
    }
    RecordEvent(e);
}

// The window lost focus or the app went to the background: nothing stays held, or a
// stick would keep pushing and a button stay pressed until the next touch.
void ApplyReleaseAll() {
    State& s = S();
    for (size_t i = 1; i < kKeyCount; ++i) ApplyKey(static_cast<Key>(i), false);
    // Each release goes through ApplyPointer at the pointer's own position, so it adds no delta
    // but is recorded as Ended. Keys likewise go through ApplyKey and get their `wentUp` edge.
    // Index 0 is skipped above because it is Unknown.
    for (size_t i = 0; i < s.pointers.size(); ++i) {
        const Pointer p = s.pointers[i];
        if (p.Down()) ApplyPointer({p.id, PointerPhase::Ended, p.position});
    }
    s.gamepad = Vec2(0);
}

// Values past the dead zone are not rescaled: 0.1 becomes 0, while 0.2 stays 0.2. The clamp
// matters at the far end, where SDL's -32768 / 32767 falls just below -1.
float ApplyDeadZone(float v) { return std::fabs(v) < kGamepadDeadZone ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

// Opposite keys cancel to 0, and holding both keys of one direction still counts once.
float KeyboardAxis(Key positive, Key positiveAlt, Key negative, Key negativeAlt) {
    const State& s = S();
    float v = 0;
    if (s.held[Index(positive)] || s.held[Index(positiveAlt)]) v += 1;
    if (s.held[Index(negative)] || s.held[Index(negativeAlt)]) v -= 1;
    return v;
}

// Compares distance from rest, not sign; on a tie the first argument wins.
float Furthest(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

struct KeyAlias {
    const char* name;
    Key key;
};

// The canonical name of each key, in enum order after Unknown.
constexpr const char* kKeyNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "Digit0", "Digit1", "Digit2", "Digit3", "Digit4", "Digit5", "Digit6", "Digit7", "Digit8", "Digit9",
    "Escape", "Space", "Return", "Backspace", "Tab",
    "Left", "Right", "Up", "Down",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadLeftShoulder", "GamepadRightShoulder",
    "GamepadDPadUp", "GamepadDPadDown", "GamepadDPadLeft", "GamepadDPadRight", "GamepadStart",
    "GamepadLeftStick", "GamepadRightStick",
};
// Catches a key added without a name, but not names in the wrong order, which would make
// KeyFromName and KeyName answer with a neighbouring key.
static_assert(std::size(kKeyNames) == kKeyCount - 1);

constexpr KeyAlias kAliases[] = {
    {"Esc", Key::Escape},          {"Back", Key::Escape},         {"Enter", Key::Return},
    {"LeftArrow", Key::Left},      {"RightArrow", Key::Right},    {"UpArrow", Key::Up},
    {"DownArrow", Key::Down},      {"LeftCtrl", Key::LeftControl}, {"RightCtrl", Key::RightControl},
};

// The Back button gives Escape, as the Android back key does in FromSdlKey. Buttons without a key
// give no value and are ignored by the caller.
std::optional<Key> GamepadKey(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_BACK: return Key::Escape;
        case SDL_CONTROLLER_BUTTON_A: return Key::GamepadA;
        case SDL_CONTROLLER_BUTTON_B: return Key::GamepadB;
        case SDL_CONTROLLER_BUTTON_X: return Key::GamepadX;
        case SDL_CONTROLLER_BUTTON_Y: return Key::GamepadY;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return Key::GamepadLeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return Key::GamepadRightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::GamepadDPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::GamepadDPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::GamepadDPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::GamepadDPadRight;
        case SDL_CONTROLLER_BUTTON_START: return Key::GamepadStart;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return Key::GamepadLeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return Key::GamepadRightStick;
        default: return std::nullopt;
    }
}

// The casts to unsigned char are needed because std::tolower is undefined for negative char
// values.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Relies on the letters, the digits and F1 to F12 each being consecutive in Key; inserting a value
// inside such a run breaks the mapping.
Key Offset(Key first, int n) { return static_cast<Key>(static_cast<int>(first) + n); }

Key FromSdlKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return Offset(Key::A, code - SDLK_a);
    if (code >= SDLK_0 && code <= SDLK_9) return Offset(Key::Digit0, code - SDLK_0);
    if (code >= SDLK_F1 && code <= SDLK_F12) return Offset(Key::F1, code - SDLK_F1);
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return Key::Escape;
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Return;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        case SDLK_LSHIFT: return Key::LeftShift;
        case SDLK_RSHIFT: return Key::RightShift;
        case SDLK_LCTRL: return Key::LeftControl;
        case SDLK_RCTRL: return Key::RightControl;
        case SDLK_LALT: return Key::LeftAlt;
        case SDLK_RALT: return Key::RightAlt;
        default: return Key::Unknown;
    }
}

// Gives the lowest free id, so ids stay small and are reused: with 0 and 1 down, lifting 0 makes
// the next finger 0 again. A finger already known keeps its id.
int AssignFinger(int64_t sdlId) {
    auto& fingers = S().fingers;
    for (const Finger& f : fingers) {
        if (f.sdlId == sdlId) return f.id;
    }
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; })) ++id;
    fingers.push_back({sdlId, id});
    return id;
}

// Releasing frees the id at once, before the Ended event is applied. Reuse still works because the
// queue keeps order: the old Ended comes before the new Began.
std::optional<int> FingerId(int64_t sdlId, bool release) {
    auto& fingers = S().fingers;
    for (size_t i = 0; i < fingers.size(); ++i) {
        if (fingers[i].sdlId != sdlId) continue;
        int id = fingers[i].id;
        if (release) fingers.erase(fingers.begin() + static_cast<std::ptrdiff_t>(i));
        return id;
    }
    return std::nullopt;
}

void QueuePointer(int id, PointerPhase phase, Vec2 position) {
    Queued q{Queued::Kind::Pointer};
    q.pointer = {id, phase, position};
    S().queue.push_back(q);
}

Vec2 MousePosition(int x, int y) {
    return Vec2(static_cast<float>(x), static_cast<float>(y)) * S().pixelsPerWindowUnit;
}

// SDL gives finger positions as fractions of the window, so (0.5, 0.5) on a 1024x576 screen is
// (512, 288).
Vec2 FingerPosition(float x, float y) { return Vec2(x, y) * S().screen; }

}  // namespace

// An override is returned as it is. Otherwise the source furthest from rest wins rather than the
// sum: a stick at 0.4, a gamepad at -0.7 and no keys give -0.7. Names are matched exactly, and
// other axes than the two below know only SetStickAxis values; an unknown name gives 0.
float GetAxis(std::string_view axis) {
    State& s = S();
    if (const float* o = FindAxis(s.overrides, axis)) return *o;
    const float* stickValue = FindAxis(s.stick, axis);
    float v = stickValue ? *stickValue : 0.0f;
    if (axis == "Horizontal") {
        v = Furthest(v, s.gamepad.x);
        v = Furthest(v, KeyboardAxis(Key::D, Key::Right, Key::A, Key::Left));
    } else if (axis == "Vertical") {
        v = Furthest(v, s.gamepad.y);
        v = Furthest(v, KeyboardAxis(Key::W, Key::Up, Key::S, Key::Down));
    }
    return v;
}

// Count is refused because it would index one past the end of the arrays.
bool GetKey(Key key) { return key != Key::Count && S().held[Index(key)]; }
bool GetKeyDown(Key key) { return key != Key::Count && S().wentDown[Index(key)]; }
bool GetKeyUp(Key key) { return key != Key::Count && S().wentUp[Index(key)]; }

// The spans look into live vectors, so they must not be kept across BeginFrame or Reset.
std::span<const Pointer> Pointers() { return S().pointers; }
std::span<const PointerEvent> FramePointerEvents() { return S().frameEvents; }

// Counts the mouse too while its pointer is down.
int TouchCount() {
    const auto& pointers = S().pointers;
    return static_cast<int>(std::count_if(pointers.begin(), pointers.end(), [](const Pointer& p) { return p.Down(); }));
}

// A size with a side of 0 or less, or a scale of 0 or less, leaves the old value in place. The
// observer hears only of a real change, and then gets both values, so one event is enough to
// restore them.
void SetScreenSize(Vec2 pixels, float pixelsPerWindowUnit) {
    State& s = S();
    const Vec2 screen = s.screen;
    const float scale = s.pixelsPerWindowUnit;
    if (pixels.x > 0 && pixels.y > 0) s.screen = pixels;
    if (pixelsPerWindowUnit > 0) s.pixelsPerWindowUnit = pixelsPerWindowUnit;
    if (s.screen == screen && s.pixelsPerWindowUnit == scale) return;
    InputEvent changed{InputEvent::Kind::ScreenSize};
    changed.screen = s.screen;
    changed.pixelsPerWindowUnit = s.pixelsPerWindowUnit;
    Observe(changed, false);
}

Vec2 ScreenSize() { return S().screen; }

void HandleSdlEvent(const void* sdlEvent) {
    if (!sdlEvent || !T().live) return;
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    State& s = S();
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats key-down events while a key is held; only the first one counts.
            if (e.key.repeat) break;
            Key key = FromSdlKey(e.key.keysym.sym);
            if (key != Key::Unknown) InjectKey(key, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive on their own; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            QueuePointer(kMousePointer, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Began : PointerPhase::Ended,
                         MousePosition(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Motion with the left button down is a drag, and without it a hover.
            QueuePointer(kMousePointer, (e.motion.state & SDL_BUTTON_LMASK) ? PointerPhase::Moved : PointerPhase::Hover,
                         MousePosition(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            QueuePointer(AssignFinger(e.tfinger.fingerId), PointerPhase::Began, FingerPosition(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            bool up = e.type == SDL_FINGERUP;
            // Motion or release of a finger not in the table is dropped, as happens after
            // ReleaseEverything has cleared it while the finger was still on the glass.
            if (auto id = FingerId(e.tfinger.fingerId, up)) {
                QueuePointer(*id, up ? PointerPhase::Ended : PointerPhase::Moved,
                             FingerPosition(e.tfinger.x, e.tfinger.y));
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseEverything();
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Opened controllers stay open for the process; SDL closes them at exit.
            SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                Queued q{Queued::Kind::GamepadX};
                q.value = ApplyDeadZone(v);
                s.queue.push_back(q);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                Queued q{Queued::Kind::GamepadY};
                q.value = ApplyDeadZone(-v);  // SDL's stick y grows downward
                s.queue.push_back(q);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const std::optional<Key> key = GamepadKey(e.cbutton.button)) {
                InjectKey(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        default:
            break;
    }
}

void ReleaseEverything() {
    // The finger table is emptied now, but keys and pointers are let go only when BeginFrame
    // reaches the queued event. A touch that starts in between may reuse an id, since its Began is
    // queued behind the release.
    S().fingers.clear();
    S().queue.push_back(Queued{Queued::Kind::ReleaseAll});
}

void InjectKey(Key key, bool down) {
    if (key == Key::Unknown || key == Key::Count) return;
    Queued q{Queued::Kind::Key};
    q.key = key;
    q.down = down;
    S().queue.push_back(q);
}

void InjectPointer(int id, PointerPhase phase, Vec2 screenPosition) {
    // Held is a state BeginFrame derives, not something that happens, so it is not queued.
    if (phase == PointerPhase::Held) return;
    QueuePointer(id, phase, screenPosition);
}

void SetStickAxis(std::string_view axis, float value) { SetAxis(S().stick, axis, value); }
void SetAxisOverride(std::string_view axis, float value) {
    SetAxis(S().overrides, axis, value);
    InputEvent set{InputEvent::Kind::AxisOverride};
    set.axis = std::string(axis);
    set.value = std::clamp(value, -1.0f, 1.0f);
    Observe(set, false);
}

void ClearAxisOverrides() {
    S().overrides.clear();
    Observe(InputEvent{InputEvent::Kind::ClearAxisOverrides}, false);
}

void ObserveEvents(EventObserver observer) { T().observer = std::move(observer); }

// Immediate kinds go through their own setters, because BeginFrame ignores them in the queue. An
// applied event is observed like a live one.
void Apply(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::AxisOverride: SetAxisOverride(event.axis, event.value); break;
        case InputEvent::Kind::ClearAxisOverrides: ClearAxisOverrides(); break;
        case InputEvent::Kind::ScreenSize: SetScreenSize(event.screen, event.pixelsPerWindowUnit); break;
        case InputEvent::Kind::ReleaseAll: ReleaseEverything(); break;
        default: S().queue.push_back(event); break;
    }
}

void SetLiveInput(bool on) { T().live = on; }

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i) {
        // Names start after Unknown, so index 0 ("A") is key 1; KeyName subtracts the same 1. Case
        // is ignored.
        if (SameName(name, kKeyNames[i])) return static_cast<Key>(i + 1);
    }
    for (const KeyAlias& a : kAliases) {
        if (SameName(name, a.name)) return a.key;
    }
    // Digits have two more spellings: "7" and "Alpha7" both give Digit7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return Offset(Key::Digit0, name[0] - '0');
    if (name.size() == 6 && SameName(name.substr(0, 5), "Alpha") && name[5] >= '0' && name[5] <= '9') {
        return Offset(Key::Digit0, name[5] - '0');
    }
    return std::nullopt;
}

std::string_view KeyName(Key key) {
    if (key == Key::Unknown || key == Key::Count) return "Unknown";
    return kKeyNames[Index(key) - 1];
}

// Must run once per frame, before the getters are read. Last frame's edges and phases are settled
// first and the queue applied after, so a press from the queue stays Began for the whole frame
// instead of turning into Held at once.
void BeginFrame() {
    State& s = S();
    s.wentDown.fill(false);
    s.wentUp.fill(false);
    s.frameEvents.clear();
    // A lifted finger stays visible as Ended for one frame and is removed here; the mouse pointer
    // is kept.
    std::erase_if(s.pointers, [](const Pointer& p) { return p.phase == PointerPhase::Ended && p.id != kMousePointer; });
    for (Pointer& p : s.pointers) {
        p.delta = Vec2(0);
        if (p.phase == PointerPhase::Ended) {
            p.phase = PointerPhase::Hover;  // the mouse stays where it was released
        } else if (p.phase == PointerPhase::Began || p.phase == PointerPhase::Moved) {
            p.phase = PointerPhase::Held;
        }
    }
    for (const Queued& q : s.queue) {
        // The observer must not queue input from this call, since growing the vector would break
        // the loop over it.
        Observe(q, true);
        switch (q.kind) {
            case Queued::Kind::Key: ApplyKey(q.key, q.down); break;
            case Queued::Kind::Pointer: ApplyPointer(q.pointer); break;
            case Queued::Kind::GamepadX: s.gamepad.x = q.value; break;
            case Queued::Kind::GamepadY: s.gamepad.y = q.value; break;
            case Queued::Kind::ReleaseAll: ApplyReleaseAll(); break;
            case Queued::Kind::AxisOverride:
            case Queued::Kind::ClearAxisOverrides:
            case Queued::Kind::ScreenSize: break;  // set at once, never queued
        }
    }
    s.queue.clear();
}

// Drops held keys, pointers, overrides and queued events without producing release edges. Screen
// size and scale are carried over, or they would fall back to 1024x576 and 1.
void Reset() {
    State& s = S();
    Vec2 screen = s.screen;
    float scale = s.pixelsPerWindowUnit;
    s = State{};
    s.screen = screen;
    s.pixelsPerWindowUnit = scale;
}

}  // namespace hg::Input
