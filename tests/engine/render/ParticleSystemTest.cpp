/*
 * Checks colour gradients and the particle simulation that uses them. Most particle tests set the
 * public fields, call Play and advance time with Simulate, then compare particle counts or single
 * particles with values worked out by hand. Emission and particle life are separate: a system can
 * have stopped emitting and still be alive until its last particle expires. Two tests watch
 * process-wide totals, heap allocations and live systems, so they compare against a value taken at
 * the start.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "tests/heapcount/HeapCount.h"

namespace engine {
namespace {

TEST(Gradient, BlendsBetweenKeysAndClampsAtTheEnds) {
    Gradient g;
    // Colour and alpha have separate key lists, each blended on its own. Halfway, red to blue
    // gives (0.5, 0, 0.5) and alpha has fallen from 1 to 0.5.
    g.SetKeys({{{1, 0, 0}, 0.0f}, {{0, 0, 1}, 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    EXPECT_EQ(g.Evaluate(0.0f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(1.0f), glm::vec4(0, 0, 1, 0));
    EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(0.5f, 0, 0.5f, 0.5f));
    EXPECT_EQ(g.Evaluate(-3.0f), g.Evaluate(0.0f));
    EXPECT_EQ(g.Evaluate(7.0f), g.Evaluate(1.0f));
}

TEST(Gradient, FixedModeHoldsTheNextKeyAndKeysAreSorted) {
    Gradient g;
    // The keys arrive in reverse order. Once sorted, red at 0.25 is the next key after 0.1, and
    // green at 1.0 is the next after 0.5. The empty alpha list reads as opaque.
    g.SetKeys({{{0, 1, 0}, 1.0f}, {{1, 0, 0}, 0.25f}}, {});
    g.mode = Gradient::Mode::Fixed;
    EXPECT_EQ(g.Evaluate(0.1f), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(Gradient(glm::vec4(0.2f, 0.3f, 0.4f, 0.5f)).Evaluate(0.7f),
              glm::vec4(0.2f, 0.3f, 0.4f, 0.5f));
}

TEST(Gradient, EqualTimesKeepTheirOrderAndKeysPastTheLimitAreDropped) {
    Gradient g;
    g.mode = Gradient::Mode::Fixed;
    // Sorted, the keys are green at 0, then blue and red both at 0.5. At 0.3 the next key is blue,
    // the first of the equal pair, and the single alpha key applies throughout.
    g.SetKeys({{{0, 0, 1}, 0.5f}, {{1, 0, 0}, 0.5f}, {{0, 1, 0}, 0.0f}}, {{0.5f, 0.5f}});
    ASSERT_EQ(g.ColorKeys().size(), 3u);
    EXPECT_EQ(g.ColorKeys()[1].color, glm::vec3(0, 0, 1)) << "the first of two at 0.5 stays first";
    EXPECT_EQ(g.Evaluate(0.3f), glm::vec4(0, 0, 1, 0.5f));
    // The ninth key has the earliest time, 0.05. Cutting the list after sorting would have lost
    // red at 0.9 instead, so the ends show that the limit applies in the order given.
    g.SetKeys({{{1, 0, 0}, 0.9f},
               {{0, 1, 0}, 0.1f},
               {{0, 0, 0}, 0.2f},
               {{0, 0, 0}, 0.3f},
               {{0, 0, 0}, 0.4f},
               {{0, 0, 0}, 0.5f},
               {{0, 0, 0}, 0.6f},
               {{0, 0, 0}, 0.7f},
               {{0, 0, 1}, 0.05f}},
              {});
    EXPECT_EQ(g.ColorKeys().size(), Gradient::kMaxKeys);
    EXPECT_EQ(g.ColorKeys().front().color, glm::vec3(0, 1, 0)) << "the ninth key was dropped";
    EXPECT_EQ(g.ColorKeys().back().color, glm::vec3(1, 0, 0));
    g.SetKeys({}, {});
    EXPECT_EQ(g.Evaluate(0.5f), glm::vec4(1)) << "no keys: white, opaque";
}

TEST(Gradient, MakingCopyingAndSettingOneAllocateNothing) {
    const long long before = heapcount::Allocations();
    Gradient a({1, 0, 0, 1}, {0, 0, 1, 0});
    Gradient b = a;
    b.SetKeys({{{0, 1, 0}, 1.0f}, {{1, 0, 0}, 0.0f}}, {{1.0f, 0.0f}});
    a = b;
    EXPECT_EQ(heapcount::Allocations() - before, 0);
    EXPECT_EQ(a.Evaluate(1.0f), glm::vec4(0, 1, 0, 1));
}

// A one-shot system: all particles come from a single burst at time 0, emission lasts 0.5 s and at
// most 64 particles fit. Callers may still change fields, since nothing is emitted before Play.
ParticleSystem Burst(int count, float lifetime) {
    ParticleSystem ps(64);
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, count}};
    ps.startLifetime = lifetime;
    return ps;
}

TEST(ParticleSystem, BurstEmitsOnceAndDiesAfterItsLifetime) {
    auto ps = Burst(12, 1.0f);
    EXPECT_FALSE(ps.IsAlive());
    ps.Play();
    ps.Simulate(0.1f);
    EXPECT_EQ(ps.ParticleCount(), 12);
    EXPECT_TRUE(ps.IsPlaying());
    // The clock is now at 0.6 s, past the 0.5 s duration, so emission is over while the particles
    // still have 0.4 s to live.
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 12);
    EXPECT_FALSE(ps.IsEmitting());
    ps.Simulate(0.5f);  // past 1 s of life
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, NeverExceedsItsCapacity) {
    auto ps = Burst(500, 1.0f);
    ps.Play();
    ps.Simulate(0.1f);
    // The burst asks for 500 but only 64 fit; the surplus is not emitted.
    EXPECT_EQ(ps.ParticleCount(), ps.MaxParticles());
}

TEST(ParticleSystem, RateEmitsPerSecondAndLoopingKeepsItPlaying) {
    ParticleSystem ps(1000);
    ps.rateOverTime = 20.0f;
    ps.startLifetime = 100.0f;
    ps.duration = 1.0f;
    ps.looping = true;
    ps.Play();
    ps.Simulate(3.0f);
    // 20 per second for 3 s gives 60, and none expire because they live 100 s. One either way
    // allows for rounding in the time steps.
    EXPECT_NEAR(ps.ParticleCount(), 60, 1);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsEmitting());
}

TEST(ParticleSystem, LoopingRepeatsBurstsEachCycle) {
    ParticleSystem ps(1000);
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.2f, 5}};
    ps.startLifetime = 100.0f;
    ps.duration = 1.0f;
    ps.Play();
    // With a 1 s cycle the burst falls at 0.2, 1.2 and 2.2 s, giving three times 5 particles.
    // Looping is left at its default here.
    ps.Simulate(2.5f);
    EXPECT_EQ(ps.ParticleCount(), 15);
}

TEST(ParticleSystem, StopEndsEmissionAndClearRemovesParticles) {
    ParticleSystem ps(100);
    ps.rateOverTime = 50.0f;
    ps.startLifetime = 1.0f;
    ps.Play();
    ps.Simulate(0.5f);
    const int live = ps.ParticleCount();
    EXPECT_GT(live, 0);
    // A plain Stop lets existing particles live out their time; Stop(true), used further down,
    // removes them at once.
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    EXPECT_TRUE(ps.IsAlive());
    ps.Simulate(0.1f);
    EXPECT_LE(ps.ParticleCount(), live);
    ps.Simulate(2.0f);
    EXPECT_FALSE(ps.IsAlive());

    ps.Play();
    ps.Simulate(0.5f);
    ps.Stop(true);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());
}

TEST(ParticleSystem, SimulateWithRestartLooksAsIfItHadBeenRunning) {
    ParticleSystem ps(1000);
    ps.rateOverTime = 10.0f;
    ps.startLifetime = 10.0f;
    // The restart flag also starts the system, so no Play is needed before it.
    ps.Simulate(3.0f, true);
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_NEAR(ps.ParticleCount(), 30, 1);
    // Three whole loops of 1 s: back at the start of a cycle.
    EXPECT_TRUE(ps.Time() < 1e-3f || ps.Time() > 1.0f - 1e-3f) << ps.Time();
}

TEST(ParticleSystem, GravityPullsDownAndSpeedMovesOut) {
    auto ps = Burst(1, 10.0f);
    ps.shape = ParticleSystem::Shape::Point;
    ps.direction = {1, 0, 0};
    ps.startSpeed = 2.0f;
    ps.gravityModifier = 1.0f;
    ps.Play();
    // Constant speed gives x = 2 x 1 = 2, and falling from rest gives y = -0.5 x 9.81 x 1² =
    // -4.905. The tolerances leave room for integrating in steps.
    ps.Simulate(1.0f);
    ASSERT_EQ(ps.ParticleCount(), 1);
    const auto& p = ps.GetParticle(0);
    EXPECT_NEAR(p.position.x, 2.0f, 0.1f);
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.4f);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    auto make = [] {
        // The second argument is the random seed. Speed and size are ranges, so the exact
        // comparisons below hold only if both runs draw the same numbers in the same order.
        ParticleSystem ps(50, 1234);
        ps.startSpeed = {1.0f, 5.0f};
        ps.startSize = {0.1f, 0.4f};
        ps.Play();
        ps.Simulate(1.0f);
        return ps;
    };
    auto a = make();
    auto b = make();
    ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
    for (int i = 0; i < a.ParticleCount(); ++i) {
        EXPECT_EQ(a.GetParticle(i).position, b.GetParticle(i).position);
        EXPECT_EQ(a.GetParticle(i).startSize, b.GetParticle(i).startSize);
    }
}

TEST(ParticleSystem, ConeKeepsDirectionsWithinItsAngle) {
    ParticleSystem ps(200);
    ps.shape = ParticleSystem::Shape::Cone;
    ps.coneAngleDegrees = 20.0f;
    ps.direction = {0, 0, 1};
    // Emit creates particles directly, without Play or any simulated time.
    ps.Emit(200);
    // Cosine falls as the angle grows, so staying within 20 degrees means a dot product of at
    // least about 0.94.
    const float cosMax = std::cos(glm::radians(20.0f));
    for (int i = 0; i < ps.ParticleCount(); ++i) {
        EXPECT_GE(glm::dot(glm::normalize(ps.GetParticle(i).velocity), glm::vec3(0, 0, 1)),
                  cosMax - 1e-4f);
    }
}

TEST(ParticleSystem, ColourAndSizeOverLifetime) {
    auto ps = Burst(1, 1.0f);
    ps.startColor = Gradient(glm::vec4(1.0f));
    ps.colorOverLifetimeEnabled = true;
    ps.colorOverLifetime = Gradient(glm::vec4(1, 1, 1, 1), glm::vec4(1, 0, 0, 0));
    ps.sizeOverLifetimeEnabled = true;
    ps.startSize = 2.0f;
    ps.sizeAtStart = 1.0f;
    ps.sizeAtEnd = 0.0f;
    ps.Play();
    // Halfway through life green and alpha have dropped from 1 to 0.5, and the size is 2 x 0.5 =
    // 1.
    ps.Simulate(0.5f);
    ASSERT_EQ(ps.ParticleCount(), 1);
    const glm::vec4 c = ps.CurrentColor(0);
    EXPECT_NEAR(c.g, 0.5f, 0.05f);
    EXPECT_NEAR(c.a, 0.5f, 0.05f);
    EXPECT_NEAR(ps.CurrentSize(0), 1.0f, 0.1f);
}

TEST(ParticleSystem, RandomStartColourComesFromTheGradient) {
    ParticleSystem ps(100);
    ps.startColor = Gradient(glm::vec4(1, 0, 0, 1), glm::vec4(0, 0, 1, 1));
    ps.startColorMode = ParticleSystem::StartColorMode::RandomFromGradient;
    ps.Emit(100);
    bool reddish = false;
    bool bluish = false;
    for (int i = 0; i < ps.ParticleCount(); ++i) {
        const auto c = ps.GetParticle(i).startColor;
        // At a point t of this gradient red is 1 - t and blue is t. A sum of 1 shows that one
        // random position sets the whole colour rather than each channel separately.
        EXPECT_NEAR(c.r + c.b, 1.0f, 1e-5f);
        reddish |= c.r > 0.8f;
        bluish |= c.b > 0.8f;
    }
    EXPECT_TRUE(reddish);
    EXPECT_TRUE(bluish);
}

TEST(ParticleSystem, LiveTotalsFollowEverySystemMadeCopiedAssignedAndDestroyed) {
    const std::size_t systems = ParticleSystem::LiveSystems();
    const std::size_t capacity = ParticleSystem::LiveCapacity();
    {
        ParticleSystem a(40);
        auto b = std::make_unique<ParticleSystem>(0);  // holds one at least
        EXPECT_EQ(ParticleSystem::LiveSystems(), systems + 2);
        EXPECT_EQ(ParticleSystem::LiveCapacity(), capacity + 41);
        ParticleSystem c = a;
        EXPECT_EQ(ParticleSystem::LiveCapacity(), capacity + 81);
        // Assignment swaps the 40 counted for `c` for the 1 of `*b`: 40 + 1 + 1 = 42. The number
        // of systems stays the same.
        c = *b;
        EXPECT_EQ(ParticleSystem::LiveSystems(), systems + 3);
        EXPECT_EQ(ParticleSystem::LiveCapacity(), capacity + 42);
        b.reset();
        EXPECT_EQ(ParticleSystem::LiveCapacity(), capacity + 41);
    }
    EXPECT_EQ(ParticleSystem::LiveSystems(), systems);
    EXPECT_EQ(ParticleSystem::LiveCapacity(), capacity);
}

}  // namespace
}  // namespace engine
