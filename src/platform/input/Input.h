#pragma once
// Input: axes, keys and pointers for the whole engine, read by behaviours and the
// UI event system.
//
// Everything that happens between two frames is queued and applied in frame step 1,
// so every reader sees the same state for the whole frame. Sources are SDL events
// (the window module hands each one to HandleSdlEvent) or a script (the Inject and
// Set functions); both go through the same queue.
//
// Screen coordinates are pixels with the origin at the top-left corner, x right,
// y down.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace hg {

enum class Key {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Escape,  // also the phone's back key
    Space, Return, Backspace, Tab,
    Left, Right, Up, Down,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    // A gamepad's buttons read as keys (its Back button is Escape).
    GamepadA, GamepadB, GamepadX, GamepadY, GamepadLeftShoulder, GamepadRightShoulder,
    GamepadDPadUp, GamepadDPadDown, GamepadDPadLeft, GamepadDPadRight, GamepadStart,
    GamepadLeftStick, GamepadRightStick,  // the sticks pressed in
    Count
};

enum class PointerPhase {
    Began,  // pressed this frame
    Moved,  // held and moved
    Held,   // held, no movement this frame
    Ended,  // released this frame (still listed for this one frame)
    Hover,  // the mouse, moving with no button down
};

// One pointer: a finger, or the mouse (id kMousePointer).
struct Pointer {
    int id = 0;
    Vec2 position{0};  // screen pixels
    Vec2 delta{0};     // movement since the last frame, pixels
    PointerPhase phase = PointerPhase::Hover;
    bool Down() const { return phase != PointerPhase::Ended && phase != PointerPhase::Hover; }
};

// A pointer change as it happened, in order, for the UI event system.
struct PointerEvent {
    int id = 0;
    PointerPhase phase = PointerPhase::Began;  // Began, Moved, Ended or Hover
    Vec2 position{0};
};

// One event from outside as input takes it, so a run can be recorded and played back.
struct InputEvent {
    enum class Kind { Key, Pointer, GamepadX, GamepadY, ReleaseAll, AxisOverride, ClearAxisOverrides, ScreenSize };
    Kind kind = Kind::Key;
    Key key = Key::Unknown;     // Key
    bool down = false;          // Key
    PointerEvent pointer;       // Pointer
    float value = 0;            // GamepadX, GamepadY (after the dead zone), AxisOverride
    std::string axis;           // AxisOverride
    Vec2 screen{0};             // ScreenSize: pixels
    float pixelsPerWindowUnit = 1;  // ScreenSize
};

namespace Input {

constexpr int kMousePointer = -1;  // fingers count from 0, lowest free id first

// -1..1. "Horizontal" (right positive) and "Vertical" (up positive) read, in order
// of precedence: a scripted override; otherwise whichever of the on-screen stick,
// the gamepad's left stick and the keyboard (WASD, arrows) is pushed furthest.
// Other names read their override or their on-screen stick only; unknown names read 0.
float GetAxis(std::string_view axis);

// Held during this frame / went down this frame / went up this frame.
bool GetKey(Key key);
bool GetKeyDown(Key key);
bool GetKeyUp(Key key);

// Pointers known this frame, including those that ended this frame. Valid until the
// next frame's input step.
std::span<const Pointer> Pointers();
// Pointer changes since the previous frame, in the order they happened.
std::span<const PointerEvent> FramePointerEvents();
// Pointers currently held down (fingers on the screen, the mouse button).
int TouchCount();

// The size pointer coordinates refer to, in pixels (default 1024 x 576). The window
// module sets it at start and on every resize; `pixelsPerWindowUnit` converts SDL's
// mouse coordinates on high-density displays (touch positions are already relative).
void SetScreenSize(Vec2 pixels, float pixelsPerWindowUnit = 1);
Vec2 ScreenSize();

// An SDL_Event, by address (the window module's event pump calls this for every
// event). Keyboard, mouse, touch and game controller events are taken, and losing
// focus releases everything held; the rest is ignored. SDL stays out of this header.
void HandleSdlEvent(const void* sdlEvent);

// Lifts every held key and pointer (focus lost, app sent to the background); SDL's
// focus and background events do this by themselves.
void ReleaseEverything();

// Scripted input, queued like real events.
void InjectKey(Key key, bool down);
// `phase`: Began, Moved, Ended or Hover. Moved/Ended for a pointer that is not down,
// and Began for one that already is, are ignored.
void InjectPointer(int id, PointerPhase phase, Vec2 screenPosition);

// The on-screen stick's value for an axis (-1..1); 0 when released.
void SetStickAxis(std::string_view axis, float value);
// A scripted value that wins over every other source until cleared.
void SetAxisOverride(std::string_view axis, float value);
void ClearAxisOverrides();

// "Escape", "K", "Space", "Return" ("Enter"), "Up"/"UpArrow", "Digit1"/"Alpha1"/"1",
// "F5", ...; case does not matter.
std::optional<Key> KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

// `observer` sees every event from outside: queued ones as BeginFrame applies them
// (`thisFrame` true), axis overrides and screen sizes as they are set, taking effect
// from the next frame's reads (`thisFrame` false). An empty observer stops it. It
// outlives Reset.
using EventObserver = std::function<void(const InputEvent& event, bool thisFrame)>;
void ObserveEvents(EventObserver observer);
// Takes `event` as its source would have: queued for the next BeginFrame, or set at
// once (axis overrides, the screen size).
void Apply(const InputEvent& event);
// Off: SDL events bring no input (a replay feeds its own); on by default, and it
// outlives Reset.
void SetLiveInput(bool on);

// Applies everything queued since the last call; frame step 1 calls it. Tests that
// run no engine may call it directly.
void BeginFrame();
// Forgets all state and queued events (a new launch of the engine does this).
void Reset();

}  // namespace Input
}  // namespace hg
