#pragma once
// Subsystem: an engine module's part in the frame loop (physics, navigation,
// animation, audio, input, render, ...). The engine makes one of each registered
// subsystem at launch; FrameLoop.cpp declares in one table which subsystem takes
// part in which phase, and in what order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/core/Engine.h"

namespace hg {

// The phases a subsystem can take part in, one bit each.
enum class Phase : uint32_t {
    PollInput = 1u << 0,
    BeforePhysicsStep = 1u << 1,
    PhysicsStep = 1u << 2,
    Animate = 1u << 3,
    LateUpdate = 1u << 4,
    Render = 1u << 5,
    Gui = 1u << 6,
    FinishFrame = 1u << 7,
    SceneBuilt = 1u << 8,
    SceneLoaded = 1u << 9,
};
inline constexpr int kPhaseCount = 10;
static_assert(static_cast<uint32_t>(Phase::SceneLoaded) == 1u << (kPhaseCount - 1));
constexpr uint32_t operator|(Phase a, Phase b) { return static_cast<uint32_t>(a) | static_cast<uint32_t>(b); }
constexpr uint32_t operator|(uint32_t a, Phase b) { return a | static_cast<uint32_t>(b); }

class Subsystem {
public:
    virtual ~Subsystem() = default;

    virtual void PollInput() {}
    // Once per physics step, after every behaviour's OnPhysicsStep: movers and agents.
    virtual void BeforePhysicsStep(float) {}
    // Once per physics step: the world step, then contact callbacks.
    virtual void PhysicsStep(float) {}
    // After routines and timed calls: animators, particles (seconds of game time).
    virtual void Animate(float) {}
    // Every frame, whatever the time scale: audio, real-time tweens.
    virtual void LateUpdate(float) {}
    // The cameras, each with its pre/post render hooks.
    virtual void Render() {}
    // After the cameras: the canvases' layout and the GUI pass.
    virtual void Gui() {}
    // After the GUI pass: the picture is finished and shown.
    virtual void FinishFrame() {}
    // A new scene's objects are built but not yet awake (no OnCreate yet): scene-wide
    // settings go in place here, before any behaviour of the scene can change them.
    virtual void SceneBuilt(int) {}
    // A new scene is in place and its objects have had OnCreate and OnEnable.
    virtual void SceneLoaded() {}
};

// What the registration of one subsystem class records.
struct SubsystemType {
    std::string_view name;  // the class name, as the frame plan names it
    const void* key;        // tells the class apart for Engine::Get
    uint32_t phases;        // the Phase bits of the hooks the class overrides
    std::function<std::unique_ptr<Subsystem>(Engine&)> make;
};

struct SubsystemRegistrar {
    explicit SubsystemRegistrar(SubsystemType type);
};

namespace detail {
// The Phase bits of the hooks T overrides (an inherited hook still names Subsystem's).
template <class T>
constexpr uint32_t OverriddenPhases() {
    uint32_t bits = 0;
    auto mark = [&bits](bool overridden, Phase phase) {
        if (overridden) bits |= static_cast<uint32_t>(phase);
    };
    mark(!std::is_same_v<decltype(&T::PollInput), decltype(&Subsystem::PollInput)>, Phase::PollInput);
    mark(!std::is_same_v<decltype(&T::BeforePhysicsStep), decltype(&Subsystem::BeforePhysicsStep)>,
         Phase::BeforePhysicsStep);
    mark(!std::is_same_v<decltype(&T::PhysicsStep), decltype(&Subsystem::PhysicsStep)>, Phase::PhysicsStep);
    mark(!std::is_same_v<decltype(&T::Animate), decltype(&Subsystem::Animate)>, Phase::Animate);
    mark(!std::is_same_v<decltype(&T::LateUpdate), decltype(&Subsystem::LateUpdate)>, Phase::LateUpdate);
    mark(!std::is_same_v<decltype(&T::Render), decltype(&Subsystem::Render)>, Phase::Render);
    mark(!std::is_same_v<decltype(&T::Gui), decltype(&Subsystem::Gui)>, Phase::Gui);
    mark(!std::is_same_v<decltype(&T::FinishFrame), decltype(&Subsystem::FinishFrame)>, Phase::FinishFrame);
    mark(!std::is_same_v<decltype(&T::SceneBuilt), decltype(&Subsystem::SceneBuilt)>, Phase::SceneBuilt);
    mark(!std::is_same_v<decltype(&T::SceneLoaded), decltype(&Subsystem::SceneLoaded)>, Phase::SceneLoaded);
    return bits;
}
}  // namespace detail

}  // namespace hg

// Registers a subsystem class constructed from (Engine&) under its class name; the
// frame plan in FrameLoop.cpp says where it runs.
#define HG_REGISTER_SUBSYSTEM(T)                                                            \
    static const ::hg::SubsystemRegistrar hg_subsystem_registrar_##T(::hg::SubsystemType{ \
        #T, &::hg::detail::kTypeKey<T>, ::hg::detail::OverriddenPhases<T>(),              \
        [](::hg::Engine& e) { return std::unique_ptr<::hg::Subsystem>(new T(e)); }});
