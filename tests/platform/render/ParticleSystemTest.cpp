/*
 * Steps particle systems and a trail through simulated time and checks how many particles or
 * points exist at chosen moments. The expected counts follow from rate, lifetime, duration and
 * cap, so changing one of these settings means working the counts out again. Time scale and
 * graphics quality are global, and the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/TrailRenderer.h"

namespace hg::test {
namespace {

std::vector<Vec3> Positions(const ParticleSystem& ps) {
    std::vector<Vec3> out;
    for (const Particle& p : ps.Particles()) out.push_back(p.position);
    return out;
}

TEST(ParticleSystem, PlaysStopsAndStandsStillAtTimeScaleZero) {
    SceneTestContext s;
    SceneObject& sparks = s.Object("Sparks");
    // The object stays inactive while it is set up, so that playOnAwake is already false when it
    // wakes.
    sparks.SetActive(false);
    ParticleSystem& ps = sparks.Add<ParticleSystem>();
    ps.playOnAwake = false;
    ps.emissionRate = 60;
    ps.lifetime = 0.75f;
    sparks.GetTransform().SetPosition(Vec3(0, 1, 0));
    sparks.SetActive(true);
    s.Simulate(0.5);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.Particles().empty());

    ps.Play();
    s.Simulate(0.5);
    EXPECT_TRUE(ps.IsPlaying());
    // 60 a second for 0.5 s makes 30, and none has reached its lifetime of 0.75 s yet. The margin
    // of 1 allows for how the time falls into frames.
    EXPECT_NEAR(static_cast<int>(ps.Particles().size()), 30, 1);
    for (const Particle& p : ps.Particles()) {
        // A particle of age 0 has not moved from the emitter yet.
        if (p.age > 0) {
            EXPECT_GT(p.position.z, 0) << "along the object's forward";
        }
    }

    Time::SetTimeScale(0);
    const std::vector<Vec3> frozen = Positions(ps);
    s.Simulate(1);
    EXPECT_EQ(Positions(ps), frozen);
    Time::SetTimeScale(1);

    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    const size_t out = ps.Particles().size();
    // The particles are now 0.5 to 1 s old, and those past 0.75 s are gone, which leaves roughly
    // half. The 2 s that follow outlast the rest.
    s.Simulate(0.5);
    EXPECT_LT(ps.Particles().size(), out) << "no new ones after Stop; the old ones die";
    EXPECT_FALSE(ps.Particles().empty());
    s.Simulate(2);
    EXPECT_TRUE(ps.Particles().empty());
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, LowQualityKeepsAtMostHalfOfTheCapOut) {
    struct Case { GraphicsQuality quality; int maxParticles; size_t expected; };
    // Low quality halves the cap and rounds up: 9 gives 5 and 1 still gives 1, while 0 stays 0.
    const Case kCases[] = {
        {GraphicsQuality::High, 9, 9}, {GraphicsQuality::Low, 9, 5}, {GraphicsQuality::Low, 1, 1}, {GraphicsQuality::Low, 0, 0}};
    for (const Case& c : kCases) {
        SceneTestContext s;
        RenderSettings::quality = c.quality;
        ParticleSystem& ps = s.Add<ParticleSystem>("Smoke");
        // 300 particles fall due in 0.5 s and none dies within 10 s, so the count ends at the cap.
        ps.emissionRate = 600;
        ps.lifetime = 10;
        ps.maxParticles = c.maxParticles;
        s.Simulate(0.5);
        EXPECT_EQ(ps.Particles().size(), c.expected) << "quality " << static_cast<int>(c.quality) << ", cap " << c.maxParticles;
    }
    RenderSettings::quality = GraphicsQuality::High;
}

TEST(ParticleSystem, AOneShotBurstEmitsForItsDurationAndEndsWithItsLastParticle) {
    SceneTestContext s;
    SceneObject& blast = s.Object("Explosion");
    blast.SetActive(false);
    ParticleSystem& ps = blast.Add<ParticleSystem>();
    ps.loop = false;
    ps.duration = 0.25f;
    ps.emissionRate = 100;
    ps.lifetime = 1;
    ps.maxParticles = 20;
    blast.SetActive(true);  // plays on awake
    EXPECT_TRUE(ps.IsPlaying());
    s.Simulate(0.5);
    EXPECT_EQ(ps.Particles().size(), 20u) << "25 were due, 20 fit";
    EXPECT_TRUE(ps.IsPlaying());
    // 1.5 s have now passed, beyond the 0.25 s of emission plus the 1 s that the last particle
    // lives.
    s.Simulate(1);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.Particles().empty());

    ps.Play();
    s.Simulate(0.1);
    // Switching the object off ends the burst at once, without waiting for the living particles.
    blast.SetActive(false);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.Particles().empty());
}

TEST(TrailRenderer, FollowsItsObjectInGameTimeAndStartsAfreshWhenSwitchedBackOn) {
    SceneTestContext s;
    SceneObject& blade = s.Object("Blade");
    TrailRenderer& trail = blade.Add<TrailRenderer>();
    trail.time = 0.5f;
    trail.minVertexDistance = 0.5f;
    // The object moves 0.2 a frame, so points fall at 0.2, 0.8, 1.4 and 2.0, each the first
    // position at least 0.5 from the one before.
    for (int i = 1; i <= 10; ++i) {
        blade.GetTransform().SetPosition(Vec3(0.2f * static_cast<float>(i), 0, 0));
        s.Frames(1);
    }
    ASSERT_EQ(trail.Points().size(), 4u) << "a point at most every 0.5 units";
    EXPECT_FLOAT_EQ(trail.Points().back().position.x, 2.0f);

    Time::SetTimeScale(0);
    blade.GetTransform().SetPosition(Vec3(5, 0, 0));
    s.Simulate(1);
    EXPECT_EQ(trail.Points().size(), 4u);
    Time::SetTimeScale(1);

    trail.emitting = false;
    s.Simulate(0.6);
    EXPECT_TRUE(trail.Points().empty()) << "each point fades after `time`";

    trail.emitting = true;
    s.Frames(1);
    // The trail has a point near x = 5 when it is switched off. Finding a single point at -5
    // afterwards shows that no strip joins the two places.
    trail.SetEnabled(false);
    blade.GetTransform().SetPosition(Vec3(-5, 0, 0));
    trail.SetEnabled(true);
    s.Frames(1);
    ASSERT_EQ(trail.Points().size(), 1u);
    EXPECT_FLOAT_EQ(trail.Points()[0].position.x, -5);
}

}  // namespace
}  // namespace hg::test
