#pragma once
// ParticleSystem: a small cloud of particles simulated on the CPU in game time (at
// time scale 0 they stand still) and drawn by the renderer as camera-facing squares.
//
// Playing, it emits `emissionRate` particles a second from its object's world
// position, each heading away along the object's forward within a cone of
// `coneAngle` degrees at `startSpeed`, pulled by `gravityModifier` times the physics
// world's gravity (none without one), and gone after `lifetime` seconds. A looping
// system plays until Stop; a one-shot system emits for `duration` seconds and stops playing once its last
// particle is gone. Stop ends the emission; particles already out live on. A system
// whose object is deactivated (or that is disabled) stops and loses its particles.
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace hg {

class DrawList;
struct DrawView;

struct Particle {
    Vec3 position{0};  // world space
    Vec3 velocity{0};  // scene units per second
    float age = 0;     // seconds of game time
    Color color;
    float size = 1;    // scene units across
};

class ParticleSystem final : public Behaviour {
public:
    bool playOnAwake = true;  // plays each time the system becomes enabled and active
    bool loop = true;
    float duration = 5;        // seconds of game time one run emits for (one-shot systems)
    float emissionRate = 10;   // particles per second of game time, 0 or more
    float lifetime = 5;        // seconds of game time each particle lives
    float startSpeed = 5;      // scene units per second
    float startSize = 1;       // scene units across
    Color startColor;
    float gravityModifier = 0;  // times the physics world's gravity
    float coneAngle = 25;       // degrees between the forward and the cone's edge
    int maxParticles = 1000;    // emission pauses while this many are out (fewer at Low quality)

    // Starts emitting from the beginning of a run; nothing while already playing or
    // while the system is not enabled and active.
    void Play();
    void Stop();
    bool IsPlaying() const { return playing; }
    // Playing, or particles still out.
    bool IsAlive() const { return playing || !particles.empty(); }
    void Clear() { particles.clear(); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Adds each particle as a soft round dot facing the view, fading with age.
    void Draw(DrawList& list, const DrawView& view) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(TypeInfo<ParticleSystem>& t);

private:
    friend class RenderSystem;
    void Advance(float gameSeconds);
    void Emit(float gameSeconds);
    float NextUnit();  // in [0, 1)

    std::vector<Particle> particles;
    bool playing = false;
    float runTime = 0;       // seconds of game time since Play
    float emissionDue = 0;   // fractional particles owed to the emission rate
    // Its own generator: effects never shift the game's random choices, and runs repeat.
    uint32_t randomState = 0x9E3779B9u;
};

}  // namespace hg
