/*
 * Serves the running engine's clocks straight from its internal state; nothing is kept here, and
 * the scale is the one value callers can set.
 */
#include "platform/core/Time.h"

#include <algorithm>

#include "platform/core/internal/EngineImpl.h"

namespace hg::Time {

namespace {
Engine::Impl& E() { return EngineAccess::Internal::Get(); }
}  // namespace

float DeltaTime() {
    auto& e = E();
    return e.inPhysicsStep ? kPhysicsStep : e.deltaTime;
}
float UnscaledDeltaTime() { return E().unscaledDeltaTime; }
float FixedDeltaTime() { return kPhysicsStep; }
float TimeScale() { return E().timeScale; }
// The argument order matters: a NaN compares false, so max returns the leading 0.
void SetTimeScale(float scale) { E().timeScale = std::max(0.0f, scale); }
double GameTime() { return E().gameTime; }
double RealTime() { return E().realTime; }
uint64_t FrameCount() { return E().frameCount; }
uint64_t PhysicsStepCount() { return E().physicsSteps; }
bool InPhysicsStep() { return E().inPhysicsStep; }

}  // namespace hg::Time
