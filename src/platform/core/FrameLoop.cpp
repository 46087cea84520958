// The frame loop, written once. Each frame runs these steps in this order.
#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Time.h"

namespace hg {

using Internal = EngineAccess::Internal;

// Which subsystem takes part in which phase. Subsystems are made at launch in this
// order and go in reverse; each phase runs its subsystems in this order. A row whose
// module a program does not link is skipped; a registered subsystem missing here, or
// overriding a phase its row leaves out, stops the launch.
constexpr FramePlanRow kFramePlan[] = {
    // The window reads its events before input begins the frame, and sizes the
    // picture before the cameras draw.
    {"GameWindow", Phase::PollInput | Phase::Render | Phase::SceneLoaded},
    {"InputSystem", Phase::PollInput},
    {"PhysicsWorld", Phase::PhysicsStep},
    // Agents and movers set their bodies' velocities before the world steps.
    {"NavigationSystem", Phase::BeforePhysicsStep | Phase::SceneLoaded},
    {"AnimationSystem", Phase::Animate},
    {"AdNetworkSystem", Phase::LateUpdate},
    {"AnalyticsSystem", Phase::LateUpdate},
    {"AudioSystem", Phase::LateUpdate},
    {"RenderSystem", Phase::Animate | Phase::Render | Phase::FinishFrame | Phase::SceneBuilt},
    // Pointer events once input has the frame's; the GUI pass between the cameras
    // and the finished picture.
    {"UiSystem", Phase::PollInput | Phase::LateUpdate | Phase::Gui},
};

std::span<const FramePlanRow> FramePlan() { return kFramePlan; }

namespace {
constexpr int kMaxPhysicsStepsPerFrame = 8;  // a long frame drops time rather than spiralling

template <class Call>
void ForEachStarted(const std::vector<Behaviour*>& list, Call call) {
    // Behaviours added during the walk wait for the next frame.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i];
        if (EngineAccess::IsStartedAndLive(*b)) call(*b);
    }
}
}  // namespace

void Engine::Frame(double realSeconds) {
    Impl& e = *impl;
    e.inFrame = true;
    ++e.frameCount;
    e.unscaledDeltaTime = static_cast<float>(realSeconds);
    e.realTime += realSeconds;
    const bool simulating = !e.paused;
    e.deltaTime = simulating ? static_cast<float>(realSeconds) * e.timeScale : 0.0f;
    e.gameTime += e.deltaTime;
    e.physicsAccumulator += e.deltaTime;

    // 1. Input.
    for (Subsystem* s : e.InPhase(Phase::PollInput)) s->PollInput();

    if (simulating) {
        // 2. Physics at a fixed step of game time: behaviours, movers, the world step
        //    and its contact callbacks.
        Internal::RunFirstFrames();
        int steps = 0;
        while (e.physicsAccumulator + 1e-9 >= Time::kPhysicsStep) {
            e.physicsAccumulator -= Time::kPhysicsStep;
            if (++steps > kMaxPhysicsStepsPerFrame) continue;
            ++e.physicsSteps;
            e.inPhysicsStep = true;
            ForEachStarted(e.Hooked(kHookPhysicsStep), [](Behaviour& b) { b.OnPhysicsStep(); });
            for (Subsystem* s : e.InPhase(Phase::BeforePhysicsStep)) s->BeforePhysicsStep(Time::kPhysicsStep);
            for (Subsystem* s : e.InPhase(Phase::PhysicsStep)) s->PhysicsStep(Time::kPhysicsStep);
            e.inPhysicsStep = false;
        }

        // 3. First frames, then every frame update.
        Internal::RunFirstFrames();
        ForEachStarted(e.Hooked(kHookFrame), [](Behaviour& b) { b.OnFrame(); });

        // 4. Routines whose waits ended, timed calls that are due, delayed destruction.
        Internal::ResumeRoutines();
        Internal::RunTimedCalls();
        Internal::RunDelayedDestroys();

        // 5. Animators, particles and trails.
        for (Subsystem* s : e.InPhase(Phase::Animate)) s->Animate(e.deltaTime);

        // 6. After-frame updates.
        ForEachStarted(e.Hooked(kHookAfterFrame), [](Behaviour& b) { b.OnAfterFrame(); });
    }
    // Whatever the time scale: audio, ads, real-time tweens and panels.
    for (Subsystem* s : e.InPhase(Phase::LateUpdate)) s->LateUpdate(e.unscaledDeltaTime);

    // 7. Render: the cameras with their hooks, then the GUI pass over them, then the
    //    finished picture (and the screenshots asked for).
    for (Subsystem* s : e.InPhase(Phase::Render)) s->Render();
    for (Subsystem* s : e.InPhase(Phase::Gui)) s->Gui();
    for (Subsystem* s : e.InPhase(Phase::FinishFrame)) s->FinishFrame();

    // 8. End of frame: destroyed objects go, a requested scene load takes place.
    Internal::ProcessDestroyQueue();
    e.inFrame = false;
    Internal::PerformPendingLoad();
}

}  // namespace hg
