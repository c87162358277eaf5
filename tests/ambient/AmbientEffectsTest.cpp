// The decorative effects: random sprite colours, the hidden character, the text gradient,
// particles that start and switch their object off, meshes off when unseen, batched subtrees.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ambient/AutoDestory.h"
#include "ambient/GradienText.h"
#include "ambient/IncreaseFPS.h"
#include "ambient/MeshCombiner.h"
#include "ambient/ParticleScript.h"
#include "ambient/PassEffect.h"
#include "ambient/RandomColor.h"
#include "ambient/nobbelcar.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderService.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/StaticBatch.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGeometry.h"
#include "support/ComponentKit.h"

namespace cr::testing {
namespace {

// Checks the decorative components in a small scene built in code: the tests make objects, attach
// the component in question, then either call its handler directly or step frames, and read back
// colours, active flags, particles or log lines. The fixtures stack up: the base one adds sprite
// and log helpers to the kit, and two derived ones add a label with its gradient and a ready-made
// particle effect. Timing is counted in frames of 0.125 s, so 8 frames make one second of game
// time at scale 1. Where a field must be set before its component wakes, the object is built
// switched off and activated last.
constexpr Color kClear{0, 0, 0, 0};

class AmbientEffectsTest : public ::testing::Test, public ComponentKit {
protected:
    // Returns the sprite on an object that is still switched off, so the caller can add and set up
    // further components before anything runs. The caller has to activate the object itself.
    SpriteRenderer& sprite(const std::string& name, Color own) {
        GameObject& o = make(name);
        o.setActive(false);
        SpriteRenderer& s = o.addComponent<SpriteRenderer>();
        s.color = own;
        return s;
    }
    // Matches whole lines, prefix included, and only among the lines the log still holds as
    // recent. The cast lets the result be compared with plain int literals.
    int count(const std::string& line) const {
        return static_cast<int>(std::count(log.recent().begin(), log.recent().end(), line));
    }
};

TEST_F(AmbientEffectsTest, RandomColourHidesByChanceOrPicksFromTheList) {
    const Color own{0.2f, 0.4f, 0.6f, 1};
    // No entry equals the sprite's own colour or kClear, so the final colour alone tells whether a
    // sprite was hidden, left as it was or given a list entry.
    const std::vector<Color> choices{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}};
    struct Case {
        const char* name;
        int probability;
        bool withColours;
        int hiddenMin, hiddenMax;  // of 100 sprites
    };
    // The last row leaves room for chance: 100 sprites at 30 percent give 30 hidden on average
    // with a standard deviation of about 4.6, so 15 to 45 reaches more than three deviations
    // either way.
    const Case cases[] = {{"never hidden at 0", 0, true, 0, 0},
                          {"always hidden at 100", 100, true, 100, 100},
                          {"empty list keeps the sprite's colour", 0, false, 0, 0},
                          {"about a third at 30", 30, true, 15, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SpriteRenderer*> sprites;
        for (int i = 0; i < 100; ++i) {
            SpriteRenderer& s = sprite(std::string(c.name) + std::to_string(i), own);
            RandomColor& random = s.gameObject().addComponent<RandomColor>();
            // Set while the object is inactive, so the component finds both its probability and
            // its list in place when the activation below lets it run.
            random.invisibleProbability = c.probability;
            random.colors = c.withColours ? choices : std::vector<Color>{};
            s.gameObject().setActive(true);
            sprites.push_back(&s);
        }
        frame();
        int hidden = 0;
        std::vector<bool> picked(choices.size(), false);
        for (SpriteRenderer* s : sprites) {
            if (s->color == kClear) {
                ++hidden;
                continue;
            }
            // With an empty list there is nothing to pick from, so a sprite that stays visible
            // must keep exactly the colour it was made with.
            if (!c.withColours) {
                EXPECT_EQ(s->color, own);
                continue;
            }
            auto it = std::find(choices.begin(), choices.end(), s->color);
            ASSERT_NE(it, choices.end());
            picked[static_cast<std::size_t>(it - choices.begin())] = true;
        }
        EXPECT_GE(hidden, c.hiddenMin);
        EXPECT_LE(hidden, c.hiddenMax);
        // At 100 percent each sprite is hidden and nothing gets picked, so that row is left out.
        // At 30 percent about 70 picks remain for three entries, so missing one is very unlikely.
        if (c.withColours && c.probability < 100) {
            EXPECT_EQ(picked, (std::vector<bool>{true, true, true})) << "every entry can come up";
        }
    }
}

TEST_F(AmbientEffectsTest, RandomColourWithoutASpriteOnlySaysSo) {
    GameObject& bare = make("Bare");
    // The list is filled so that the missing sprite renderer is the only thing that keeps the
    // component from colouring.
    bare.addComponent<RandomColor>().colors = {{1, 0, 0, 1}};
    frame();
    EXPECT_TRUE(log.contains("Bare: RandomColor has no sprite renderer"));
}

TEST_F(AmbientEffectsTest, OnlyThePlayerHidesTheCharacterThoughEveryContactIsLogged) {
    GameObject& character = make("nobbel");
    GameObject& car = make("CarTrigger");
    car.addComponent<BoxCollider>();
    nobbelcar& trigger = car.addComponent<nobbelcar>();
    trigger.nobbel = &character;
    GameObject& crate = make("Crate");
    Collider& crateCollider = crate.addComponent<BoxCollider>();
    GameObject& player = make("Player");
    player.setTag("Player");
    Collider& playerCollider = player.addComponent<BoxCollider>();

    // The handler is called directly, so no frame or physics step is needed. The crate adds one
    // log line and leaves the character on; the player adds two more, which makes 3.
    trigger.onTriggerEnter(crateCollider);
    EXPECT_EQ(count("debug: wrking"), 1);
    EXPECT_TRUE(character.activeSelf());
    trigger.onTriggerEnter(playerCollider);
    EXPECT_EQ(count("debug: wrking"), 3);
    EXPECT_FALSE(character.activeSelf());
}

// ---- GradienText ----------------------------------------------------------------------------

class GradientTextTest : public AmbientEffectsTest {
protected:
    // Gives the text a half-transparent white, a colour that neither end of the gradient uses, so
    // a vertex the gradient has not touched can be told from one it has.
    TextGeometry laidOut(const std::string& text) {
        return buildTextGeometry(
            text, {{0, 0, 400, 200}, 20, TextAlignment::UpperLeft, {1, 1, 1, 0.5f}}, FontMetrics{});
    }
    // Made in the member initialiser, which works because the kit is a base class and so is built
    // before this member. The tests hand geometry to ModifyMesh themselves and run no frames.
    GradienText& gradient = make("Label").addComponent<GradienText>();
};

TEST_F(GradientTextTest, OneLineRunsFromBottomColourAtTheBaselineSideToTopColourAtTheTop) {
    gradient.topColor = {1, 0.5f, 0, 1};
    TextGeometry g = laidOut("Hi!");
    ASSERT_EQ(g.quadCount(), 3u);
    gradient.ModifyMesh(g);
    // Each character owns four consecutive vertices, so quad 2 covers vertices 8 to 11. Only
    // topColor was set above; the bottom values checked here are the component's defaults. The
    // alpha is replaced, not multiplied: 0.5 becomes 1.
    for (std::size_t q = 0; q < g.quadCount(); ++q) {
        SCOPED_TRACE(q);
        // bottom-left, bottom-right, top-right, top-left; the text's own half alpha is gone.
        EXPECT_EQ(g.vertices[q * 4 + 0].color, (Color{0, 0, 0, 1}));
        EXPECT_EQ(g.vertices[q * 4 + 1].color, (Color{0, 0, 0, 1}));
        EXPECT_EQ(g.vertices[q * 4 + 2].color, (Color{1, 0.5f, 0, 1}));
        EXPECT_EQ(g.vertices[q * 4 + 3].color, (Color{1, 0.5f, 0, 1}));
    }
}

TEST_F(GradientTextTest, TwoLinesShareOneGradientAcrossTheirWholeHeight) {
    // The line break makes no quad, so vertices 0 to 3 belong to A and 4 to 7 to B.
    TextGeometry g = laidOut("A\nB");
    ASSERT_EQ(g.quadCount(), 2u);
    gradient.ModifyMesh(g);
    EXPECT_EQ(g.vertices[2].color, gradient.topColor) << "top of the first line";
    EXPECT_EQ(g.vertices[4].color, gradient.bottomColor) << "bottom of the second line";
    const float lowerTop = g.vertices[6].position.y;
    const float span = g.vertices[2].position.y - g.vertices[4].position.y;
    // The height of B's top edge as a fraction of the whole text. If the text ran from y 0 to 40
    // and B's top lay at 20, t would be 0.5. Blue goes from 0 at the bottom to 1 at the top, so it
    // must equal t.
    const float t = (lowerTop - g.vertices[4].position.y) / span;
    ASSERT_GT(t, 0.0f);
    ASSERT_LT(t, 1.0f);
    EXPECT_NEAR(g.vertices[6].color.b, t, 1e-5f);
    EXPECT_EQ(g.vertices[6].color.a, 1.0f);
}

TEST_F(GradientTextTest, FlatEmptyOrSwitchedOffTextsAreHandledWithoutAGradient) {
    TextGeometry flat = laidOut("ab");
    for (UiVertex& v : flat.vertices) {
        // With one height for all vertices the span is 0, and a fraction of it would divide by
        // zero. The gradient has to fall back to its bottom colour instead.
        v.position.y = 7;
    }
    gradient.ModifyMesh(flat);
    for (const UiVertex& v : flat.vertices) {
        EXPECT_EQ(v.color, gradient.bottomColor) << "no span: one fixed colour";
    }

    TextGeometry empty = laidOut("");
    gradient.ModifyMesh(empty);
    EXPECT_TRUE(empty.vertices.empty());

    gradient.setEnabled(false);
    TextGeometry off = laidOut("ab");
    gradient.ModifyMesh(off);
    for (const UiVertex& v : off.vertices) {
        EXPECT_EQ(v.color, (Color{1, 1, 1, 0.5f}));
    }
}

// ---- Particles, visibility and batching ------------------------------------------------------

// The kit's render service, as in a headless game run.
class RenderedEffectsTest : public AmbientEffectsTest {
protected:
    // A one-shot effect has rate 0 and lives on its burst of 5 alone; a looping one also emits 10
    // a second and does not run out. playOnAwake keeps its default, so a caller that wants the
    // effect silent must turn it off.
    ParticleSystem& effect(GameObject& on, bool loop) {
        ParticleSystem& p = on.addComponent<ParticleSystem>();
        p.rate = loop ? 10 : 0;
        p.burst = 5;
        p.loop = loop;
        p.duration = 0.25f;
        p.startLifetime = 0.5f;
        return p;
    }
};

TEST_F(RenderedEffectsTest, ParticleScriptStartsItsEffect) {
    GameObject& smoke = make("Smoke");
    smoke.setActive(false);
    ParticleSystem& p = effect(smoke, true);
    // Turned off before the object wakes, so that only the script can start the effect. Activation
    // alone leaves it still; the script acts in the frame that follows.
    p.playOnAwake = false;
    smoke.addComponent<ParticleScript>();
    smoke.setActive(true);
    EXPECT_FALSE(p.isPlaying());
    frame();
    EXPECT_TRUE(p.isPlaying());
    EXPECT_FALSE(p.particles().empty());
}

TEST_F(RenderedEffectsTest, AutoDestoryLooksEveryDelayAndSwitchesOffADeadEffectOnly) {
    GameObject& puff = make("Puff");
    ParticleSystem& p = effect(puff, false);  // burst at 0.125 s, dead from 0.625 s
    puff.addComponent<AutoDestory>();         // looks at 0.5, 1.0, ... s
    GameObject& fire = make("Fire");
    effect(fire, true);
    fire.addComponent<AutoDestory>().delaytime = 0.25f;
    GameObject& spark = make("Spark");
    effect(spark, false);
    // The child of Spark loops while Spark's own burst dies at 0.625 s, so Spark stays on only if
    // the check counts effects further down the hierarchy.
    GameObject& trail = make("Trail", {}, {}, &spark);
    effect(trail, true);
    spark.addComponent<AutoDestory>();

    // Five frames reach 0.625 s, just past the look at 0.5 s that still found the puff alive. Two
    // more make 0.875 s, and the eighth brings the look at 1 s that switches it off.
    frames(5);
    EXPECT_FALSE(p.isAlive());
    frames(2);
    EXPECT_TRUE(puff.activeSelf()) << "dead, but not looked at again before 1 s";
    frame();
    EXPECT_FALSE(puff.activeSelf());
    frames(40);
    EXPECT_TRUE(fire.activeSelf()) << "a looping effect never dies";
    EXPECT_TRUE(spark.activeSelf()) << "its looping child keeps it alive";

    // Switched on again, it plays and looks again from then.
    puff.setActive(true);
    // The wait starts afresh on activation: the look at 0.5 s finds the new burst alive, so the
    // object again goes off on the eighth frame and not the seventh.
    frames(7);
    EXPECT_TRUE(puff.activeSelf());
    frame();
    EXPECT_FALSE(puff.activeSelf());
}

TEST_F(RenderedEffectsTest, AutoDestoryWaitsInGameTimeAndKeepsAnObjectWithoutAnEffect) {
    GameObject& puff = make("Puff");
    effect(puff, false);
    puff.addComponent<AutoDestory>();
    GameObject& bare = make("Bare");
    bare.addComponent<AutoDestory>();
    // At scale 0 game time stands still, so 20 frames bring neither the burst nor a look. After
    // the scale is restored the full 8 frames are still needed.
    engine.time().setTimeScale(0);
    frames(20);
    EXPECT_TRUE(puff.activeSelf());
    engine.time().setTimeScale(1);
    frames(8);
    EXPECT_FALSE(puff.activeSelf());
    EXPECT_TRUE(bare.activeSelf());
    EXPECT_TRUE(log.contains("Bare: AutoDestory has no particle system to wait for"));
}

TEST_F(RenderedEffectsTest, IncreaseFpsSwitchesTheMeshOffForGoodOnceUnseen) {
    make("Camera").addComponent<Camera>();  // at the origin, looking along +z
    GameObject& rock = make("Rock", {0, 0, 10});
    MeshRenderer& rockMesh = rock.addComponent<MeshRenderer>();
    rock.addComponent<IncreaseFPS>();
    GameObject& behind = make("Behind", {0, 0, -10});
    MeshRenderer& behindMesh = behind.addComponent<MeshRenderer>();
    behind.addComponent<IncreaseFPS>();

    // The rock has to be seen first: the component reacts to a mesh leaving the view, not to its
    // being out of view, which is why the one behind the camera stays enabled.
    frames(2);
    EXPECT_TRUE(rockMesh.isVisible());
    EXPECT_TRUE(rockMesh.enabled());
    EXPECT_TRUE(behindMesh.enabled()) << "never seen, so never left the view";
    rock.transform().setPosition({0, 0, -10});
    frames(2);
    EXPECT_FALSE(rockMesh.enabled());
    rock.transform().setPosition({0, 0, 10});
    frames(3);
    EXPECT_FALSE(rockMesh.enabled()) << "nothing switches it on again";
}

TEST_F(RenderedEffectsTest, MeshCombinerBatchesTheMeshesBelowItsObject) {
    make("Camera").addComponent<Camera>();
    GameObject& rocks = make("Rocks", {0, 0, 10});
    rocks.addComponent<MeshRenderer>();
    MeshRenderer& a = make("A", {1, 0, 10}, {}, &rocks).addComponent<MeshRenderer>();
    MeshRenderer& b = make("B", {-1, 0, 10}, {}, &rocks).addComponent<MeshRenderer>();
    MeshRenderer& apart = make("Apart", {0, 2, 10}).addComponent<MeshRenderer>();
    rocks.addComponent<MeshCombiner>();
    frames(2);
    const StaticBatch* batch = rocks.getComponent<StaticBatch>();
    ASSERT_NE(batch, nullptr);
    // The object's own mesh counts along with A and B, which makes 3. Apart is in front of the
    // camera too but not below Rocks, so it stays out.
    EXPECT_EQ(batch->memberCount(), 3);
    EXPECT_EQ(batch->parts().size(), 1u) << "one material: one merged mesh";
    EXPECT_TRUE(a.isBatched());
    EXPECT_TRUE(b.isBatched());
    EXPECT_FALSE(apart.isBatched());
}

// Stands in for a window: the frames become pictures, so looks-only effects run.
class PictureBackend : public RenderBackend {
public:
    void render(const RenderFrame&) override {}
    int drawCalls() const override { return 0; }
};

TEST_F(RenderedEffectsTest, PassEffectPlaysACopyThatOutlivesItsGate) {
    // Three rows differ from the first in one value each, so that value decides: the name Terrain
    // in the second, playerOnly in the fourth and the absent backend in the last.
    struct Case {
        const char* name;
        const char* entering;
        const char* tag;
        bool playerOnly;
        bool drawing;
        bool plays;
    } cases[] = {
        {"a car passes a gate", "Car", "Untagged", false, true, true},
        {"the ground never counts", "Terrain", "Untagged", false, true, false},
        {"the player's collider finishes", "Bodycoll", "Player", true, true, true},
        {"another car does not finish", "Car", "Untagged", true, true, false},
        {"nothing without a picture", "Car", "Untagged", false, false, false},
    };
    PictureBackend picture;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        render.setBackend(c.drawing ? &picture : nullptr);
        GameObject& gate = make("Gate", {0, 0, 20});
        GameObject& burst = make("Burst", {0, 3, 20}, {}, &gate);
        burst.setActive(false);
        ParticleSystem& template_ = burst.addComponent<ParticleSystem>();
        template_.playOnAwake = false;
        template_.rate = 0;
        template_.burst = 7;
        template_.loop = false;
        template_.duration = 0.1f;
        template_.startLifetime = 3;
        PassEffect& pass = gate.addComponent<PassEffect>();
        pass.effect = &burst;
        pass.playerOnly = c.playerOnly;
        // Shorter than the 3 s lifetime of the particles, so a copy that is gone after about a
        // second was removed by this limit and not because its particles had died.
        pass.seconds = 1;
        GameObject& other = make(c.entering);
        other.setTag(c.tag);
        Collider& collider = other.addComponent<BoxCollider>();

        pass.onTriggerEnter(collider);
        pass.onTriggerEnter(collider);  // once per gate
        // A copy left below the gate would go dark with it, so the copy must be a root object. The
        // search below relies on this too: the template is a child of the gate and never turns up
        // among the roots.
        gate.setActive(false);          // as the gate does on being passed
        frame();
        std::vector<GameObject*> copies;
        for (GameObject* o : engine.scene().roots()) {
            if (o->name() == "Burst") {
                copies.push_back(o);
            }
        }
        ASSERT_EQ(copies.size(), c.plays ? 1u : 0u);
        if (c.plays) {
            EXPECT_TRUE(copies[0]->activeInHierarchy());
            EXPECT_EQ(copies[0]->transform().position(), (Vec3{0, 3, 20}));
            const auto* played = copies[0]->getComponent<ParticleSystem>();
            ASSERT_NE(played, nullptr);
            // The whole burst of 7 is out after one frame, because 0.125 s already exceeds the
            // duration of 0.1 s, while the particles live on for 3 s.
            EXPECT_EQ(played->particles().size(), 7u);
            frames(8);  // one second: it is gone
            // The switched-off template, also named Burst, still exists under the gate here, so
            // this counts on find passing over inactive objects. The pointers in copies are not to
            // be used past this point.
            EXPECT_EQ(engine.scene().find("Burst"), nullptr);
        }
        // The template goes with its gate, so the next row starts without an earlier Burst or
        // collider in the scene.
        engine.scene().destroy(gate);
        engine.scene().destroy(other);
        frame();
    }
    // The backend is a local of this test while the render service belongs to the fixture, so the
    // pointer is cleared before the local goes out of scope.
    render.setBackend(nullptr);
}

}  // namespace
}  // namespace cr::testing
