// The frame loop, written once. Each frame runs these steps in this order.
#include "platform/core/internal/EngineImpl.h"
#include "platform/core/Time.h"

namespace hg {

using Internal = EngineAccess::Internal;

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
    for (auto& s : e.subsystems) s->PollInput();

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
            for (auto& s : e.subsystems) s->BeforePhysicsStep(Time::kPhysicsStep);
            for (auto& s : e.subsystems) s->PhysicsStep(Time::kPhysicsStep);
            e.inPhysicsStep = false;
        }

        // 3. First frames, then every frame update.
        Internal::RunFirstFrames();
        ForEachStarted(e.Hooked(kHookFrame), [](Behaviour& b) { b.OnFrame(); });

        // 4. Routines whose waits ended, timed calls that are due, delayed destruction.
        Internal::ResumeRoutines();
        Internal::RunTimedCalls();
        Internal::RunDelayedDestroys();

        // 5. Animators.
        for (auto& s : e.subsystems) s->Animate(e.deltaTime);

        // 6. After-frame updates.
        ForEachStarted(e.Hooked(kHookAfterFrame), [](Behaviour& b) { b.OnAfterFrame(); });
    }
    for (auto& s : e.subsystems) s->LateUpdate(e.unscaledDeltaTime);

    // 7. Render: cameras with their hooks, then the GUI pass.
    for (auto& s : e.subsystems) s->Render();

    // 8. End of frame: destroyed objects go, a requested scene load takes place.
    Internal::ProcessDestroyQueue();
    e.inFrame = false;
    Internal::PerformPendingLoad();
    for (auto& s : e.subsystems) s->EndOfFrame();
}

}  // namespace hg
