/*
 * Simulates particles in steps of game time and hands them to a draw list as sprites. Advance
 * moves and ages the particles already out, removes the expired ones and then, while playing, has
 * Emit add new ones, which therefore first move on the following step. The run time and the
 * fraction of a particle still owed carry over between steps, and Play resets both. Disabling
 * leaves the render system's list, stops the run and drops the particles.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneQueries.h"
#include "platform/core/Transform.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

namespace hg {

void ParticleSystem::Play() {
    if (playing || !IsLive()) return;
    playing = true;
    runTime = 0;
    emissionDue = 0;
}

void ParticleSystem::Stop() {
    playing = false;
    emissionDue = 0;
}

void ParticleSystem::OnEnable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Join(system->particleSystems, *this);
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (RenderSystem* system = RenderSystem::Current()) RenderSystem::Leave(system->particleSystems, *this);
    Stop();
    particles.clear();
}

void ParticleSystem::Advance(float gameSeconds) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones.
    if (!(gameSeconds > 0)) return;
    const Vec3 pull = SceneQueries::Gravity() * gravityModifier * gameSeconds;
    for (Particle& p : particles) {
        p.age += gameSeconds;
        // The velocity takes this step's pull before the position uses it; swapping the two would
        // change every path under gravity.
        p.velocity += pull;
        p.position += p.velocity * gameSeconds;
    }
    // A particle whose age equals the lifetime goes too, and a NaN lifetime removes them all
    // instead of keeping them forever.
    std::erase_if(particles, [this](const Particle& p) { return !(p.age < lifetime); });
    if (!playing) return;
    Emit(gameSeconds);
    if (!loop && runTime >= duration && particles.empty()) playing = false;
}

void ParticleSystem::Emit(float gameSeconds) {
    // A one-shot system emits only for what is left of its duration.
    const float emitting = loop ? gameSeconds : std::clamp(duration - runTime, 0.0f, gameSeconds);
    // Advanced only after the emitting time is worked out from its old value: with a duration of
    // 5, a run time of 4.75 and a step of 0.5, a one-shot system emits for 0.25 seconds.
    runTime += gameSeconds;
    emissionDue += std::max(0.0f, emissionRate) * emitting;
    // Less than one particle stays owed: at 10 a second and steps of 0.04, the debt grows 0.4,
    // 0.8, 1.2, so the third step emits one and keeps about 0.2.
    if (!(emissionDue >= 1)) return;

    const Transform& t = GetTransform();
    const Vec3 origin = t.Position();
    const Quat rotation = t.Rotation();
    const float cosEdge = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * Math::kDegToRad);
    const size_t room = static_cast<size_t>(RenderSettings::ParticleCap(maxParticles));
    while (emissionDue >= 1 && particles.size() < room) {
        emissionDue -= 1;
        // Evenly over the cap of directions within the cone around the forward.
        const float cosAngle = 1 - NextUnit() * (1 - cosEdge);
        // Rounding could push the difference just below zero, and its square root would be NaN.
        const float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
        const float turn = NextUnit() * 2 * Math::kPi;
        const Vec3 local(sinAngle * std::cos(turn), sinAngle * std::sin(turn), cosAngle);
        particles.push_back({origin, Math::RotateVector(rotation, local) * startSpeed, 0, startColor, startSize});
    }
    // Particles owed while the system is full are not made later.
    emissionDue -= std::floor(emissionDue);
}

// The state must not be 0, which these shifts would return forever; from a nonzero start they
// never reach it.
float ParticleSystem::NextUnit() {
    // xorshift32: small, and the same sequence on every machine.
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    // The upper 24 bits fit a float exactly, and dividing by 2 to the 24th keeps the largest
    // result just below 1.
    return static_cast<float>(randomState >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Draw(DrawList& list, const DrawView& view) const {
    for (const Particle& particle : particles) {
        Color color = particle.color;
        // The check keeps the division from a zero lifetime. At age 2 of 5 the alpha is scaled by
        // 0.6.
        if (lifetime > 0) color.a *= Math::Clamp01(1 - particle.age / lifetime);
        list.AddSprite(view, particle.position, Vec2(particle.size), color, DrawTexture::ParticleDot());
    }
}

void ParticleSystem::Describe(TypeInfo<ParticleSystem>& t) {
    t.base<Behaviour>()
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("loop", &ParticleSystem::loop)
        .field("duration", &ParticleSystem::duration)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("lifetime", &ParticleSystem::lifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("gravityModifier", &ParticleSystem::gravityModifier)
        .field("coneAngle", &ParticleSystem::coneAngle)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .method("Play", &ParticleSystem::Play)
        .method("Stop", &ParticleSystem::Stop)
        .method("IsPlaying", &ParticleSystem::IsPlaying)
        .method("Clear", &ParticleSystem::Clear);
}
HG_REGISTER_TYPE(ParticleSystem)

}  // namespace hg
