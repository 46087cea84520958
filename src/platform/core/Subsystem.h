#pragma once
// Subsystem: an engine module's part in the frame loop (physics, navigation,
// animation, audio, input, render, ...). The engine creates one of each registered
// subsystem at launch, in `order`, and calls their phases in that order. See
// FrameLoop.cpp for where each phase sits in a frame.
#include <functional>
#include <memory>

namespace hg {

class Engine;

class Subsystem {
public:
    virtual ~Subsystem() = default;

    virtual void PollInput() {}
    // Once per physics step, after every behaviour's OnPhysicsStep: movers and agents.
    virtual void BeforePhysicsStep(float) {}
    // Once per physics step: the world step, then contact callbacks.
    virtual void PhysicsStep(float) {}
    // After routines and timed calls: animators (seconds of game time).
    virtual void Animate(float) {}
    // Every frame, whatever the time scale: audio, real-time tweens.
    virtual void LateUpdate(float) {}
    // Cameras with their pre/post render hooks, then the GUI pass.
    virtual void Render() {}
    // End of frame, after destroyed objects are gone and a scene load took place.
    virtual void EndOfFrame() {}
    // A new scene's objects are built but not yet awake (no OnCreate yet): scene-wide
    // settings go in place here, before any behaviour of the scene can change them.
    virtual void SceneBuilt(int) {}
    // A new scene is in place and its objects have had OnCreate and OnEnable.
    virtual void SceneLoaded() {}
};

using SubsystemFactory = std::function<std::unique_ptr<Subsystem>(Engine&)>;

struct SubsystemRegistrar {
    SubsystemRegistrar(int order, SubsystemFactory factory);
};

}  // namespace hg

// Registers a subsystem class constructed from (Engine&); lower orders run first.
#define HG_REGISTER_SUBSYSTEM(T, order)                                             \
    static const ::hg::SubsystemRegistrar hg_subsystem_registrar_##T(order, [](::hg::Engine& e) { \
        return std::unique_ptr<::hg::Subsystem>(new T(e));                         \
    });
