#pragma once
// Behaviour: a component with an enabled flag and the engine's hooks, all optional.
//
// Timing the game relies on:
// - OnCreate once, when the object is first active in the hierarchy (at load, at a
//   copy, or later when first activated), even if the behaviour itself is disabled.
// - OnEnable / OnDisable each time the behaviour becomes enabled-and-active or stops
//   being so, inside the very call that changed it.
// - OnFirstFrame once, before the first OnFrame (and before any OnPhysicsStep), only
//   while enabled and active.
// - OnFrame each frame, OnPhysicsStep each fixed 0.02 s physics step, OnAfterFrame
//   after every frame update, routine and animator of the frame.
// - OnDestroy when the object goes (end of frame, or its scene unloads), if OnCreate ran.
// A disabled behaviour gets no frame, physics or after-frame hooks; its routines
// and timed calls go on. Deactivating or destroying its object ends them.
#include <array>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Value.h"

namespace hg {

class Collider;
struct Collision;

// One argument of a by-name call written in code; a prepared list of values goes as a span.
template <class A>
concept ValueArgument = std::is_convertible_v<A, Value> && !std::is_convertible_v<A, std::span<const Value>>;

class Behaviour : public Component {
public:
    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const { return IsLive(); }

    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnAfterFrame() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(Collision&) {}
    virtual void OnCollisionExit(Collision&) {}
    virtual void OnTapped() {}
    virtual void OnGuiPass() {}
    virtual void OnPreRender() {}
    virtual void OnPostRender() {}
    virtual void OnAppQuit() {}

    // Runs `routine` now up to its first wait. It cannot be stopped by name.
    void StartRoutine(Routine routine);
    // Starts the registered routine `name` of this behaviour's type with `args` (a none
    // argument is an argument). Several may run at once. An unknown name or arguments
    // that do not fit start nothing and are the error.
    Result<void> StartRoutine(std::string_view name, std::span<const Value> args);
    // The same, for code: StartRoutine("LevelComplete", 1). A failure is logged.
    template <class... Args>
        requires(ValueArgument<Args> && ...)
    void StartRoutine(std::string_view name, Args&&... args) {
        const std::array<Value, sizeof...(Args)> packed{Value(std::forward<Args>(args))...};
        LogIfFailed(StartRoutine(name, std::span<const Value>(packed)));
    }
    // Scene event lists reach this as the operation "StartRoutine": starts the registered
    // routine `name` without arguments; an unknown name starts nothing and is logged.
    void StartRoutineFromContent(std::string name);
    // Ends every running instance started by `name`.
    void StopRoutine(std::string_view name);
    void StopAllRoutines();

    // Calls the registered operation `name` (taking no argument) after `seconds` of game
    // time, then (when `repeatSeconds` > 0) again every `repeatSeconds`. An unknown name
    // or an operation that needs arguments schedules nothing and is logged.
    void CallLater(std::string_view name, float seconds, float repeatSeconds = 0);
    void CancelCalls(std::string_view name);
    void CancelAllCalls();
    bool IsCallPending(std::string_view name) const;

    // Calls operation `name` with `args` on every behaviour of `target` whose type has
    // it; none having it is no error. Each receiver is called; the first failure is the error.
    static Result<void> SendToObject(SceneObject& target, std::string_view name, std::span<const Value> args);
    // The same, for code: SendToObject(obj, "Name", arg). A failure is logged.
    template <class... Args>
        requires(ValueArgument<Args> && ...)
    static void SendToObject(SceneObject& target, std::string_view name, Args&&... args) {
        const std::array<Value, sizeof...(Args)> packed{Value(std::forward<Args>(args))...};
        LogIfFailed(SendToObject(target, name, std::span<const Value>(packed)));
    }

    static void Describe(TypeInfo<Behaviour>& t);

private:
    static void LogIfFailed(const Result<void>& called);
};

enum HookBits : uint32_t {
    kHookFirstFrame = 1u << 0,
    kHookFrame = 1u << 1,
    kHookPhysicsStep = 1u << 2,
    kHookAfterFrame = 1u << 3,
    kHookGuiPass = 1u << 4,
    kHookRender = 1u << 5,
    kHookAppQuit = 1u << 6,
    // Contact hooks: no per-hook list, physics reads them off each component it tells.
    kHookTriggerEnter = 1u << 7,
    kHookTriggerStay = 1u << 8,
    kHookTriggerExit = 1u << 9,
    kHookCollisionEnter = 1u << 10,
    kHookCollisionExit = 1u << 11,
};
constexpr int kHookCount = 7;  // the hooks with a per-hook list, bits 0 to kHookCount - 1

namespace detail {
// Which hooks T overrides, so the frame loop and physics skip the ones it does not.
template <class T>
uint32_t HookMaskOf() {
    if constexpr (!std::is_base_of_v<Behaviour, T>) {
        return 0;
    } else {
        uint32_t mask = 0;
        if (!std::is_same_v<decltype(&T::OnFirstFrame), void (Behaviour::*)()>) mask |= kHookFirstFrame;
        if (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>) mask |= kHookFrame;
        if (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>) mask |= kHookPhysicsStep;
        if (!std::is_same_v<decltype(&T::OnAfterFrame), void (Behaviour::*)()>) mask |= kHookAfterFrame;
        if (!std::is_same_v<decltype(&T::OnGuiPass), void (Behaviour::*)()>) mask |= kHookGuiPass;
        if (!std::is_same_v<decltype(&T::OnPreRender), void (Behaviour::*)()> ||
            !std::is_same_v<decltype(&T::OnPostRender), void (Behaviour::*)()>)
            mask |= kHookRender;
        if (!std::is_same_v<decltype(&T::OnAppQuit), void (Behaviour::*)()>) mask |= kHookAppQuit;
        using TriggerHook = void (Behaviour::*)(Collider&);
        using CollisionHook = void (Behaviour::*)(Collision&);
        if (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerHook>) mask |= kHookTriggerEnter;
        if (!std::is_same_v<decltype(&T::OnTriggerStay), TriggerHook>) mask |= kHookTriggerStay;
        if (!std::is_same_v<decltype(&T::OnTriggerExit), TriggerHook>) mask |= kHookTriggerExit;
        if (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionHook>) mask |= kHookCollisionEnter;
        if (!std::is_same_v<decltype(&T::OnCollisionExit), CollisionHook>) mask |= kHookCollisionExit;
        return mask;
    }
}
}  // namespace detail

}  // namespace hg
