#pragma once
// Time of the running engine. Game time is scaled by the one global time scale
// (1 runs, 0 freezes); real time is not.
#include <cstdint>

namespace hg::Time {

constexpr float kPhysicsStep = 0.02f;  // seconds of game time per physics step

// Seconds of game time this frame; inside a physics step, the physics step.
float DeltaTime();
// Seconds of real time this frame.
float UnscaledDeltaTime();
float FixedDeltaTime();
float TimeScale();
void SetTimeScale(float scale);  // clamped to >= 0
double GameTime();               // seconds of game time since launch
double RealTime();               // seconds of real time since launch
uint64_t FrameCount();           // frames begun since launch
uint64_t PhysicsStepCount();
bool InPhysicsStep();

}  // namespace hg::Time
