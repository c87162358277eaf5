/*
 * Runs particle systems in a test scene and checks what they spawn, how particles move, age and
 * die, and which billboards reach the render pass. Most tests make a system through effect(),
 * change its settings before the first frame, advance with frames() at 60 frames a second and then
 * read particles() or the pass. A few call emitAt, layMark, simulate or colorOf directly, where
 * the numbers must not depend on how many frames have passed.
 */
#include <algorithm>

#include "platform/render/ParticleSystem.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

using ParticleTest = RenderTest;

// The shared defaults are 30 particles a second living half a second, which is 30 frames. Tests
// that do not set these themselves rely on them for their frame counts.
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
    // One either way is allowed, because rounding in the summed ages decides whether a particle at
    // exactly its lifetime is already gone.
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
        // Gravity changes only the y part, so the cone is checked on the ground plane, where 10
        // degrees allows about 0.18 sideways for each unit forward.
        Vec3 flat = Vec3{particle.velocity.x, 0, particle.velocity.z};
        EXPECT_GT(flat.x, 0);
        EXPECT_LT(std::abs(flat.z), flat.x * std::tan(10 * kDegToRad) + 1e-4f);
    }
    // With a life of five seconds the first particle is still at the front ten frames later, so
    // both readings are of the same one.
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
    // Now 35 frames since the stop, past the 30 that the youngest particle can live.
    frames(10);
    EXPECT_TRUE(p.particles().empty());
    EXPECT_FALSE(p.isAlive());
    p.Play();
    // Playing alone makes it alive, before a first new particle has come.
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
    parent.loop = child.loop = false;
    parent.duration = child.duration = 0.1f;
    grandchild.loop = true;
    // Parent and child emit for 0.1 s and their last particles are gone by about 0.6 s, so after a
    // second only the looping grandchild is left. It is reached through a child that is itself
    // finished, so the search must go on below such a system.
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
    // No steady rate, so the twelve particles can only come from the burst.
    p.rate = 0;
    p.burst = 12;
    p.loop = false;
    p.duration = 0.05f;
    frames();
    EXPECT_EQ(p.particles().size(), 12u);
    // 40 frames are 0.67 s, longer than the 0.05 s of playing and the 0.5 s of life together.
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
    // Particles stay where they were emitted when the system moves, so the ones in view need their
    // 30 frames to die out.
    frames(40);
    EXPECT_TRUE(pass().billboards.empty());
}

TEST_F(ParticleTest, ColourAndSizeFollowAParticlesLife) {
    ParticleSystem& p = effect(scene(), "Flame");
    // Size grows evenly from 1 to 3 times the starting size: half way through life the factor is
    // 2, which makes 0.5 into 1.0.
    p.sizeAtEnd = 3;
    Particle particle;
    particle.lifetime = 2;
    particle.size = 0.5f;
    particle.color = {1, 0.5f, 0.2f, 1};
    const Color white{1, 1, 1, 1};
    const Color red{1, 0, 0, 1};
    const Color clear{1, 1, 1, 0};
    // Keys are spread evenly over the life, here at ages 0, 1 and 2, and multiply the particle's
    // own colour. At age 0.5 the mix of white and red is (1, 0.5, 0.5), and times (1, 0.5, 0.2)
    // that is (1, 0.25, 0.1).
    struct Case {
        std::vector<Color> keys;
        float age;
        Color color;
        float size;
    } cases[] = {
        {{}, 0, {1, 0.5f, 0.2f, 1}, 0.5f},  // no keys: it fades out
        {{}, 1, {1, 0.5f, 0.2f, 0.5f}, 1.0f},
        {{}, 2, {1, 0.5f, 0.2f, 0}, 1.5f},
        {{red}, 1, {1, 0, 0, 1}, 1.0f},  // one key tints the whole life
        {{white, red, clear}, 0, {1, 0.5f, 0.2f, 1}, 0.5f},
        {{white, red, clear}, 0.5f, {1, 0.25f, 0.1f, 1}, 0.75f},
        {{white, red, clear}, 1, {1, 0, 0, 1}, 1.0f},
        {{white, red, clear}, 1.5f, {1, 0.25f, 0.1f, 0.5f}, 1.25f},
        {{white, red, clear}, 2, {1, 0.5f, 0.2f, 0}, 1.5f},
        {{white, red, clear}, 5, {1, 0.5f, 0.2f, 0}, 1.5f},  // past its life: the last key
    };
    for (const Case& c : cases) {
        p.colorOverLife = c.keys;
        particle.age = c.age;
        Color got = p.colorOf(particle);
        SCOPED_TRACE(testing::Message() << c.keys.size() << " keys at age " << c.age);
        EXPECT_FLOAT_EQ(got.r, c.color.r);
        EXPECT_FLOAT_EQ(got.g, c.color.g);
        EXPECT_FLOAT_EQ(got.b, c.color.b);
        EXPECT_FLOAT_EQ(got.a, c.color.a);
        EXPECT_FLOAT_EQ(p.sizeOf(particle), c.size);
    }
}

TEST_F(ParticleTest, APaletteGivesEachParticleOneOfItsColours) {
    ParticleSystem& p = effect(scene(), "Confetti");
    p.rate = 0;
    p.burst = 200;
    p.palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    frames();
    ASSERT_EQ(p.particles().size(), 200u);
    int seen[3] = {};
    for (const Particle& particle : p.particles()) {
        // Colours are compared exactly, so a blend of two palette entries would fail here.
        auto it = std::find(p.palette.begin(), p.palette.end(), particle.color);
        ASSERT_NE(it, p.palette.end());
        ++seen[it - p.palette.begin()];
    }
    for (int count : seen) {
        EXPECT_GT(count, 0);  // 200 picks from three leave none out
    }
}

TEST_F(ParticleTest, DragSlowsAndSpinTurnsParticles) {
    ParticleSystem& p = effect(scene(), "Sparks");
    p.rate = 0;
    p.spreadDegrees = 0;
    p.startSpeed = 10;
    p.drag = 1;
    p.spinDegrees = 90;
    p.startLifetime = 5;
    p.emitAt({0, 0, 0}, {0, 0, 1}, 1);
    ASSERT_EQ(p.particles().size(), 1u);
    // Copied before simulate runs, since that changes the particle in place.
    const float rotation = p.particles()[0].rotation;
    const float spin = p.particles()[0].spin;
    EXPECT_LE(std::abs(spin), 90.0f);
    p.simulate(0.5f);
    const Particle& after = p.particles()[0];
    // Drag takes off speed x drag x time in one step: 10 - 10 x 1 x 0.5 = 5. The position then
    // moves with the new speed, 5 x 0.5 = 2.5, so the order of the two updates matters.
    EXPECT_FLOAT_EQ(after.velocity.z, 5.0f);  // half its speed lost over half a second
    EXPECT_FLOAT_EQ(after.position.z, 2.5f);
    EXPECT_FLOAT_EQ(after.rotation, rotation + spin * 0.5f);
}

TEST_F(ParticleTest, EmittersMovedByHandEmitAlongTheWayByDistance) {
    ParticleSystem& p = effect(scene(), "Dust");
    p.rate = 0;
    p.ratePerMetre = 2;
    p.startSpeed = 0;
    p.startLifetime = 10;
    frames();  // where it starts counting from
    for (int i = 1; i <= 10; ++i) {
        // Half a metre each frame at two a metre is one particle a frame, laid where the emitter
        // has arrived.
        p.transform().setPosition({0, 0, 0.5f * static_cast<float>(i)});
        frames();
    }
    ASSERT_EQ(p.particles().size(), 10u);  // five metres at two a metre
    EXPECT_FLOAT_EQ(p.particles().front().position.z, 0.5f);
    EXPECT_FLOAT_EQ(p.particles().back().position.z, 5.0f);

    // 495 m in one frame would be 990 particles if it counted as travel.
    p.transform().setPosition({0, 0, 500});  // a jump, not travel
    frames();
    EXPECT_EQ(p.particles().size(), 10u);

    p.emissionEnabled = false;
    p.transform().setPosition({0, 0, 510});
    frames();
    p.emissionEnabled = true;
    frames();  // what it moved while off does not count
    EXPECT_EQ(p.particles().size(), 10u);
    // One metre gives exactly two more, so neither the jump nor the 10 m moved while off has left
    // anything owing.
    p.transform().setPosition({0, 0, 511});
    frames();
    EXPECT_EQ(p.particles().size(), 12u);
}

TEST_F(ParticleTest, AFullSystemDropsNewParticlesOrReusesTheOldest) {
    struct Case {
        bool recycleOldest;
        std::vector<float> kept;  // the marks' x, in the order they are held
    } cases[] = {
        {false, {0, 1, 2, 3}},
        {true, {4, 5, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recycleOldest);
        ParticleSystem& p = effect(scene(), "Marks");
        p.rate = 0;
        p.maxParticles = 4;
        // Long enough that no mark dies of age in the six frames, which would free a place.
        p.startLifetime = 60;
        p.recycleOldest = c.recycleOldest;
        for (int i = 0; i < 6; ++i) {
            p.layMark({static_cast<float>(i), 0, 0}, {0, 1, 0}, {0, 0, 0.5f});
            frames();
        }
        ASSERT_EQ(p.particles().size(), c.kept.size());
        for (std::size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(p.particles()[i].position.x, c.kept[i]);
        }
        p.gameObject().setActive(false);
    }
}

TEST_F(ParticleTest, EachLookBecomesItsKindOfBillboard) {
    camera();
    ParticleSystem& marks = effect(scene(), "Marks");
    marks.rate = 0;
    marks.renderMode = "ground";
    marks.startSize = 0.3f;
    // The normal is given with length 2 and must come out with length 1, while the direction along
    // the ground keeps its 0.4, which is a length. The mark also stays exactly in place, though
    // effect() set a start speed.
    marks.layMark({0, 0, 10}, {0, 2, 0}, {0, 0, 0.4f});
    ParticleSystem& sparks = effect(scene(), "Sparks");
    sparks.rate = 0;
    sparks.renderMode = "stretched";
    sparks.stretch = 0.1f;
    sparks.startSize = 0.05f;
    sparks.spreadDegrees = 0;
    sparks.startSpeed = 20;
    sparks.squares = true;
    sparks.emitAt({1, 0, 10}, {1, 0, 0}, 1);
    frames();
    ASSERT_EQ(pass().billboards.size(), 2u);
    const Billboard& mark = pass().billboards[0];
    EXPECT_EQ(mark.facing, BillboardFacing::Ground);
    EXPECT_EQ(mark.normal, (Vec3{0, 1, 0}));
    EXPECT_EQ(mark.along, (Vec3{0, 0, 0.4f}));
    EXPECT_EQ(mark.position, (Vec3{0, 0, 10}));
    EXPECT_FALSE(mark.square);
    const Billboard& spark = pass().billboards[1];
    EXPECT_EQ(spark.facing, BillboardFacing::Along);
    EXPECT_FLOAT_EQ(spark.along.x, 2.0f);  // a tenth of a second of its flight at 20 m/s
    EXPECT_TRUE(spark.square);
    EXPECT_EQ(render.drawCalls(), 2);  // the sky and one for every billboard
}

TEST_F(ParticleTest, EffectsNeverDrawFromTheGamesGenerator) {
    // A wide cone makes each particle's direction random, so there are numbers to be drawn.
    effect(scene(), "Smoke").spreadDegrees = 90;
    frames(30);
    // A generator with the same seed as the engine's gives the same first value only if nothing
    // was drawn from the engine's. Otherwise adding an effect would change the random results of
    // the game itself.
    Random fresh(1);
    EXPECT_EQ(engine.random().value(), fresh.value());
}

}  // namespace
}  // namespace cr::rendertest
