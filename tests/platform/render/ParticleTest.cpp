/*
 * Drives particle systems through a headless engine in ticks of 1/60 s and checks how they spawn,
 * move, fade and die. Tests build a system with effect(), adjust its fields before the first
 * frames() call, then read its particles, its alive and playing state, or the billboards of the
 * last rendered pass. The frame counts are worked out from rate, duration and lifetime, so a
 * change to the helper's values or to the tick length shifts what the tests expect.
 */
#include "platform/render/ParticleSystem.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

using ParticleTest = RenderTest;

// At 30 a second a particle comes every second frame, and a life of 0.5 s is 30 frames, so a
// system left running levels off near 15 particles. Tests that override nothing rely on these
// numbers.
ParticleSystem& effect(Scene& scene, const std::string& name, GameObject* parent = nullptr) {
    GameObject& o = scene.createObject(name, parent);
    auto& p = o.addComponent<ParticleSystem>();
    p.rate = 30;
    p.startLifetime = 0.5f;
    p.startSpeed = 2;
    return p;
}

TEST_F(ParticleTest, ARunningSystemSpawnsAtItsRateAndParticlesDieAtTheirLifetime) {
    ParticleSystem& p = effect(scene(), "Smoke");
    p.rate = 60;
    p.startLifetime = 1;
    frames(30);  // half a second at 60 a second
    EXPECT_EQ(p.particles().size(), 30u);
    frames(60);  // the oldest are gone: about one second's worth remains
    // Ages add up from float steps of 1/60, so rounding decides whether the particle right at one
    // second is still there; hence the tolerance of one.
    EXPECT_NEAR(static_cast<double>(p.particles().size()), 60.0, 1.0);
    for (const Particle& particle : p.particles()) {
        EXPECT_LT(particle.age, 1.0f);
        EXPECT_EQ(particle.size, p.startSize);
    }
}

TEST_F(ParticleTest, ParticlesLeaveAlongForwardWithinTheConeAndFallWithGravity) {
    ParticleSystem& p = effect(scene(), "Spray");
    p.spreadDegrees = 10;
    p.gravityModifier = 1;
    p.startLifetime = 5;
    p.transform().setRotation(Quat::euler(0, 90, 0));  // forward is +x
    frames(10);
    ASSERT_FALSE(p.particles().empty());
    for (const Particle& particle : p.particles()) {
        // Gravity only changes y, so the cone is checked on the ground plane, where x is the way
        // forward.
        Vec3 flat = Vec3{particle.velocity.x, 0, particle.velocity.z};
        EXPECT_GT(flat.x, 0);
        // The spread is measured from the axis to the cone's edge: at 10 degrees, z may reach
        // about 0.176 of x.
        EXPECT_LT(std::abs(flat.z), flat.x * std::tan(10 * kDegToRad) + 1e-4f);
    }
    // A life of 5 s outlasts the 20 frames of this test, so no particle dies between the two
    // readings of the front one.
    float y = p.particles().front().velocity.y;
    frames(10);
    EXPECT_LT(p.particles().front().velocity.y, y - 1.5f);  // 1/6 s of 9.81
}

TEST_F(ParticleTest, StoppedItLivesUntilTheLastParticleDies) {
    ParticleSystem& p = effect(scene(), "Flame");
    frames(20);
    EXPECT_TRUE(p.isAlive());
    p.Stop();
    EXPECT_FALSE(p.isPlaying());
    EXPECT_TRUE(p.isAlive());
    frames(25);  // 0.42 s: not all gone yet
    EXPECT_TRUE(p.isAlive());
    // Now 35 frames, 0.58 s, have passed since Stop(), longer than the 0.5 s life of even the last
    // particle spawned.
    frames(10);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.isAlive());
    p.Play();
    EXPECT_TRUE(p.isAlive());
}

TEST_F(ParticleTest, EmissionOffSpawnsNothingButKeepsItPlaying) {
    ParticleSystem& p = effect(scene(), "Boost");
    p.emissionEnabled = false;
    frames(20);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.isEmitting());
    p.emissionEnabled = true;
    frames(20);
    EXPECT_FALSE(p.particles().empty());
}

TEST_F(ParticleTest, AliveCountsChildSystemsUnlessAskedNotTo) {
    ParticleSystem& parent = effect(scene(), "Hit");
    ParticleSystem& child = effect(scene(), "Sparks", &parent.gameObject());
    ParticleSystem& grandchild = effect(scene(), "Dust", &child.gameObject());
    // Both are over after 0.1 s of emission plus 0.5 s of life, well within the 60 frames; only
    // the looping grandchild goes on.
    parent.loop = child.loop = false;
    parent.duration = child.duration = 0.1f;
    grandchild.loop = true;
    frames(60);
    EXPECT_FALSE(parent.isAlive(false));
    EXPECT_FALSE(child.isAlive(false));
    EXPECT_TRUE(parent.isAlive());  // the grandchild still plays
    EXPECT_TRUE(parent.isAlive(true));
    grandchild.gameObject().setActive(false);  // switched off: no particles, not playing
    EXPECT_FALSE(parent.isAlive());
}

TEST_F(ParticleTest, ABurstComesAtOnceWhenItStartsPlaying) {
    ParticleSystem& p = effect(scene(), "Pop");
    p.rate = 0;
    p.burst = 12;
    p.loop = false;
    p.duration = 0.05f;
    frames();
    EXPECT_EQ(p.particles().size(), 12u);
    // The burst is gone by then: 41 frames are 0.68 s, against 0.05 s of duration plus 0.5 s of
    // life.
    frames(40);
    EXPECT_FALSE(p.isAlive());
}

TEST_F(ParticleTest, ParticlesInViewAreBillboardsFadingWithAge) {
    camera();
    ParticleSystem& p = effect(scene(), "Smoke");
    p.transform().setPosition({0, 0, 10});
    p.startColor = {1, 0.5f, 0, 1};
    frames(10);
    ASSERT_EQ(pass().billboards.size(), p.particles().size());
    ASSERT_FALSE(pass().billboards.empty());
    float faintest = 1;
    for (const Billboard& b : pass().billboards) {
        EXPECT_LE(b.color.a, 1.0f);
        EXPECT_GT(b.color.a, 0.0f);
        EXPECT_EQ(b.size, p.startSize);
        faintest = std::min(faintest, b.color.a);
    }
    EXPECT_LT(faintest, 0.75f);        // the oldest, 9 frames of 30 into its life
    EXPECT_EQ(render.drawCalls(), 2);  // the sky and one for all billboards
    p.transform().setPosition({0, 0, -50});
    // 40 frames outlast the 0.5 s life, so whatever was spawned in front of the camera has died,
    // and at speed 2 the new ones get only one unit away from z -50.
    frames(40);
    EXPECT_TRUE(pass().billboards.empty());
}

TEST_F(ParticleTest, EffectsNeverDrawFromTheGamesGenerator) {
    effect(scene(), "Smoke").spreadDegrees = 90;
    frames(30);
    // Both generators give equal first values only if the engine's has not been drawn from; the
    // wide spread gives the effect a reason to need random directions.
    Random fresh(1);
    EXPECT_EQ(engine.random().value(), fresh.value());
}

}  // namespace
}  // namespace cr::rendertest
