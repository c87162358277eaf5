/*
 * Builds small scenes, runs frames and reads what the render service gathered: a pass for each
 * active camera with its batches and texts, the environment, the size and the draw call count.
 * Changes to the scene are checked after another frames() call, because the tests look at the last
 * gathered frame and not at the scene. One test skips the scene and fills a RenderFrame by hand to
 * check the counting rule alone.
 */
#include "platform/render/SceneLighting.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

using FrameTest = RenderTest;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Each of the other three cubes fails in its own way: behind the camera, past the far plane, or
// outside the side of the view. The position at the end proves that the right one was kept.
TEST_F(FrameTest, OnlyWhatACameraSeesIsInItsPass) {
    camera();
    cube({0, 0, 10}, kRed, "Ahead");
    cube({0, 0, -10}, kRed, "Behind");
    cube({0, 0, 2000}, kRed, "BeyondFar");
    cube({500, 0, 10}, kRed, "FarLeft");
    frames();
    ASSERT_EQ(render.lastFrame().passes.size(), 1u);
    ASSERT_EQ(pass().opaque.size(), 1u);
    ASSERT_EQ(pass().opaque[0].instances.size(), 1u);
    EXPECT_EQ(translationOf(pass().opaque[0].instances[0]), (Vec3{0, 0, 10}));
}

TEST_F(FrameTest, NoCameraNoPassAndADisabledRendererIsNotDrawn) {
    MeshRenderer& r = cube({0, 0, 10});
    frames();
    // With no camera the list of passes itself is empty, so the test looks at the list and not
    // into a pass.
    EXPECT_TRUE(render.lastFrame().passes.empty());
    Camera& cam = camera();
    frames();
    EXPECT_EQ(opaqueInstances(), 1);
    // A disabled renderer leaves the pass in place with nothing in it, whereas switching off the
    // camera's object further down removes the pass.
    r.setEnabled(false);
    frames();
    EXPECT_EQ(opaqueInstances(), 0);
    r.setEnabled(true);
    cam.gameObject().setActive(false);
    frames();
    EXPECT_TRUE(render.lastFrame().passes.empty());
}

// Ten separate objects that differ in position alone must end up as ten instances of a single
// batch.
TEST_F(FrameTest, EqualMeshAndMaterialMakeOneInstancedBatch) {
    camera();
    for (int i = 0; i < 10; ++i) {
        cube({static_cast<float>(i) - 5, 0, 20});
    }
    frames();
    ASSERT_EQ(pass().opaque.size(), 1u);
    EXPECT_EQ(pass().opaque[0].instances.size(), 10u);
    EXPECT_EQ(pass().opaque[0].mesh->name, "cube");
}

// Even cubes are red and odd ones blue, five of each. The ball is red as well but has another
// mesh, so it makes a third batch.
TEST_F(FrameTest, EachColourAndEachMeshIsABatchOfItsOwn) {
    camera();
    for (int i = 0; i < 10; ++i) {
        cube({static_cast<float>(i) - 5, 0, 20}, i % 2 == 0 ? kRed : kBlue);
    }
    MeshRenderer& ball = cube({0, 3, 20}, kRed, "Ball");
    ball.mesh = "sphere";
    frames();
    ASSERT_EQ(pass().opaque.size(), 3u);
    int red = 0;
    int blue = 0;
    for (const DrawBatch& b : pass().opaque) {
        // Set apart so that the red ball is not counted among the five red cubes.
        if (b.mesh->name == "sphere") {
            EXPECT_EQ(b.instances.size(), 1u);
            EXPECT_EQ(b.material.color, kRed);
            continue;
        }
        (b.material.color == kRed ? red : blue) += static_cast<int>(b.instances.size());
    }
    EXPECT_EQ(red, 5);
    EXPECT_EQ(blue, 5);
    // One batch per key, whatever the order.
    for (std::size_t i = 1; i < pass().opaque.size(); ++i) {
        EXPECT_NE(pass().opaque[i - 1].sortKey, pass().opaque[i].sortKey);
    }
}

// The nearest cubes are red at z 5, blue at 12 and green at 30, which gives the order. Sorting by
// the farthest cube would put red last, because of the one at 50.
TEST_F(FrameTest, OpaqueBatchesComeNearToFarByTheirNearestInstance) {
    camera();
    const Color green{0, 1, 0, 1};
    // Red has the farthest and, with one cube, the nearest of all; blue sits between.
    cube({0, 0, 50}, kRed);
    cube({0, 0, 5}, kRed);
    cube({1, 0, 20}, kBlue);
    cube({-1, 0, 30}, green);
    cube({2, 0, 12}, kBlue);
    frames();
    ASSERT_EQ(pass().opaque.size(), 3u);
    EXPECT_EQ(pass().opaque[0].material.color, kRed);
    EXPECT_EQ(pass().opaque[1].material.color, kBlue);
    EXPECT_EQ(pass().opaque[2].material.color, green);
    // Squared distance to the nearest corner or face of the nearest cube (a metre across).
    EXPECT_FLOAT_EQ(pass().opaque[0].nearest, 4.5f * 4.5f);
    // The green cube spans x -1.5 to -0.5 and z 29.5 to 30.5, so its nearest point is 0.5 aside
    // and 29.5 ahead.
    EXPECT_FLOAT_EQ(pass().opaque[2].nearest, 0.5f * 0.5f + 29.5f * 29.5f);
}

TEST_F(FrameTest, LitOpaqueThingsWhollyBeyondTheFogsEndAreLeftOut) {
    struct Case {
        const char* name;
        float z;      // the cube's centre ahead of the camera
        float depth;  // its size along the view
        bool unlit;
        bool water;
        bool transparent;
        bool drawn;
    };
    // The scene has no SceneLighting, so the default fog end is the one in force.
    const float end = Environment{}.fogEnd;
    // What counts is the near face, half the depth in front of the centre. At end + 0.4 with depth
    // 1 it is 0.1 inside the fog's end, at end + 0.6 it is 0.1 beyond, and at end + 100 with depth
    // 250 it is 25 inside.
    const Case cases[] = {
        {"lit, its near face inside the fog", end + 0.4f, 1, false, false, false, true},
        {"lit, wholly beyond", end + 0.6f, 1, false, false, false, false},
        {"lit, long, reaching back inside", end + 100, 250, false, false, false, true},
        {"unlit, beyond: takes no fog", end + 50, 1, true, false, false, true},
        {"water, beyond: takes no fog", end + 50, 1, false, true, false, true},
        {"transparent, beyond: drawn as before", end + 50, 1, false, false, true, true},
    };
    camera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshRenderer& r = cube({0, 0, c.z}, kRed, c.name);
        // The cube mesh is one unit deep, so this scale is its depth in world units, half on each
        // side of the centre.
        r.transform().setLocalScale({1, 1, c.depth});
        r.materials[0].unlit = c.unlit;
        r.materials[0].water = c.water;
        r.materials[0].transparent = c.transparent;
        frames();
        // Batches are counted on the transparent side and instances on the opaque side; for a
        // single cube both give 1.
        const auto drawn =
            c.transparent ? static_cast<int>(pass().transparent.size()) : opaqueInstances();
        EXPECT_EQ(drawn, c.drawn ? 1 : 0);
        // Removes the cube and runs a frame, so that the next case starts from an empty view.
        scene().destroy(r.gameObject());
        frames();
    }
}

TEST_F(FrameTest, AChangedColourMovesTheRendererToAnotherBatch) {
    camera();
    MeshRenderer& a = cube({-1, 0, 10}, kRed);
    cube({1, 0, 10}, kRed);
    frames();
    EXPECT_EQ(pass().opaque.size(), 1u);
    a.setColor(kBlue);
    frames();
    ASSERT_EQ(pass().opaque.size(), 2u);
    // No setter is called here, so the service has to notice the new value by itself on the next
    // frame and bring both cubes back into one batch.
    a.materials[0].color = kRed;  // written straight into the field
    frames();
    EXPECT_EQ(pass().opaque.size(), 1u);
}

TEST_F(FrameTest, TransparentBatchesComeFarToNear) {
    camera();
    Material glass = colored({1, 1, 1, 0.5f});
    glass.transparent = true;
    Material smoke = colored({0.2f, 0.2f, 0.2f, 0.5f});
    smoke.transparent = true;
    MeshRenderer* middle = nullptr;
    // Created out of depth order on purpose, so creation order cannot pass for sorting. The
    // pointer ends on the last cube made, the one at z 20, which is the middle one in depth.
    for (float z : {5.0f, 40.0f, 20.0f}) {
        middle = &cube({0, 0, z});
        middle->materials = {glass};
    }
    frames();
    EXPECT_TRUE(pass().opaque.empty());
    // Neighbours in depth order with the same look share one draw, still far to near.
    ASSERT_EQ(pass().transparent.size(), 1u);
    // Refers into the last frame, so it is read before frames() runs again.
    const auto& shared = pass().transparent[0].instances;
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(translationOf(shared[0]).z, 40);
    EXPECT_EQ(translationOf(shared[1]).z, 20);
    EXPECT_EQ(translationOf(shared[2]).z, 5);

    middle->materials = {smoke};  // the one at 20 splits the run
    frames();
    // The two glass cubes can no longer share a draw: joining 40 and 5 would put one of them on
    // the wrong side of the smoke at 20.
    ASSERT_EQ(pass().transparent.size(), 3u);
    EXPECT_EQ(translationOf(pass().transparent[0].instances[0]).z, 40);
    EXPECT_EQ(pass().transparent[1].material.color, smoke.color);
    EXPECT_EQ(translationOf(pass().transparent[2].instances[0]).z, 5);
}

// The camera with the higher depth is created first, so its place as the second pass must come
// from depth and not from creation order.
TEST_F(FrameTest, PassesFollowCameraDepthAndCarryTheirView) {
    Camera& high = camera({0, 0, 0}, {}, "High");
    high.depth = 2;
    // The second pass then keeps the colours already drawn, which shows below as clearColorBuffer
    // being false.
    high.clearFlags = CameraClear::DepthOnly;
    Camera& low = camera({0, 5, 0}, {}, "Low");
    low.depth = -1;
    low.fieldOfView = 40;
    frames();
    ASSERT_EQ(render.lastFrame().passes.size(), 2u);
    EXPECT_EQ(pass(0).camera.depth, -1);
    EXPECT_EQ(pass(0).camera.position, (Vec3{0, 5, 0}));
    EXPECT_EQ(pass(0).camera.fieldOfView, 40);
    EXPECT_TRUE(pass(0).camera.clearToSky);
    EXPECT_EQ(pass(1).camera.depth, 2);
    EXPECT_FALSE(pass(1).camera.clearColorBuffer);
    EXPECT_EQ(pass(1).camera.view, high.viewMatrix());
    EXPECT_EQ(pass(1).camera.projection, high.projectionMatrix());
}

TEST_F(FrameTest, DrawCallsFollowTheRule) {
    RenderFrame frame;
    RenderPass p;
    p.camera.clearToSky = true;
    DrawBatch casting;
    casting.castShadows = true;
    DrawBatch flat;
    flat.castShadows = false;
    // The first opaque batch alone casts a shadow, so the three batches add one shadow draw
    // between them.
    p.opaque = {casting, flat};
    p.transparent = {flat};
    // All three billboards cost one draw together, while each text costs one of its own.
    p.billboards.resize(3);
    p.texts.resize(2);
    frame.passes = {p};
    // sky 1 + batches 3 + shadow 1 + billboards 1 + texts 2
    EXPECT_EQ(countDrawCalls(frame), 8);
    // Takes away the shadow draw: 8 - 1 = 7.
    frame.environment.shadows = false;
    EXPECT_EQ(countDrawCalls(frame), 7);
    // clearToSky is still true, so this flag alone must be enough to drop the sky. Without the sky
    // and the billboards, 7 falls to 5: three batches and two texts.
    frame.passes[0].camera.clearColorBuffer = false;  // depth only: no sky
    frame.passes[0].billboards.clear();
    EXPECT_EQ(countDrawCalls(frame), 5);
    // Passes add up: the same pass twice makes 2 x 5 = 10.
    frame.passes.push_back(frame.passes[0]);
    EXPECT_EQ(countDrawCalls(frame), 10);
    EXPECT_EQ(countDrawCalls(RenderFrame{}), 0);
}

TEST_F(FrameTest, TheServiceCountsItsFramesDrawCallsOrTakesTheBackends) {
    camera();
    // Equal cubes share one batch, so four of them add no more draws than one would.
    for (int i = 0; i < 4; ++i) {
        cube({static_cast<float>(i), 0, 10});
    }
    frames();
    EXPECT_EQ(render.drawCalls(), 3);  // sky, one batch, its shadow
    CountingBackend backend;
    // From here each frame also goes to the backend, which counts 2 after two frames.
    render.setBackend(&backend);
    frames(2);
    EXPECT_EQ(backend.frames, 2);
    EXPECT_EQ(render.drawCalls(), 3);
    // The backend is a local of this test and is destroyed before the fixture, so the service must
    // let go of it first.
    render.setBackend(nullptr);
}

// A sprite has no batch type of its own: it arrives as an unlit quad without a shadow, in the
// transparent list.
TEST_F(FrameTest, SpritesDrawAsTransparentQuadsOfTheirColourAndSize) {
    camera();
    GameObject& o = scene().createObject("Sprite");
    o.transform().setPosition({0, 0, 10});
    auto& sprite = o.addComponent<SpriteRenderer>();
    sprite.color = {0, 1, 0, 0.8f};
    sprite.size = {2, 3};
    frames();
    ASSERT_EQ(pass().transparent.size(), 1u);
    const DrawBatch& b = pass().transparent[0];
    EXPECT_EQ(b.mesh->name, "quad");
    EXPECT_EQ(b.material.color, sprite.color);
    EXPECT_TRUE(b.material.unlit);
    EXPECT_FALSE(b.castShadows);
    // The object is not rotated or scaled, so the matrix diagonal holds the sprite's width and
    // height directly.
    EXPECT_EQ(b.instances[0].at(0, 0), 2);
    EXPECT_EQ(b.instances[0].at(1, 1), 3);
    sprite.color = {0, 0, 0, 0};  // fully clear: nothing to draw
    frames();
    EXPECT_TRUE(pass().transparent.empty());
}

TEST_F(FrameTest, TextMeshesBecomeWorldTexts) {
    camera();
    GameObject& o = scene().createObject("Sign");
    o.transform().setPosition({0, 2, 10});
    o.transform().setLocalScale({2, 2, 2});
    auto& text = o.addComponent<TextMesh>();
    text.text = "FINISH";
    text.characterSize = 0.5f;
    text.color = kRed;
    frames();
    ASSERT_EQ(pass().texts.size(), 1u);
    EXPECT_EQ(pass().texts[0].text, "FINISH");
    // The character size times the object's scale: 0.5 x 2 = 1.
    EXPECT_EQ(pass().texts[0].size, 1.0f);
    EXPECT_EQ(pass().texts[0].color, kRed);
    EXPECT_EQ(translationOf(pass().texts[0].world), (Vec3{0, 2, 10}));
    // Moved behind the camera, the text is left out as a mesh would be.
    o.transform().setPosition({0, 2, -10});
    frames();
    EXPECT_TRUE(pass().texts.empty());
}

TEST_F(FrameTest, TheEnvironmentComesFromSceneLightingElseDefaults) {
    camera();
    frames();
    EXPECT_EQ(render.lastFrame().environment.fogEnd, Environment{}.fogEnd);
    auto& lighting = scene().createObject("Light").addComponent<SceneLighting>();
    // Given with length 2 on purpose: the frame must carry it as a unit vector, (0, -1, 0).
    lighting.sunDirection = {0, -2, 0};
    lighting.fogStart = 10;
    lighting.shadows = false;
    lighting.skyColor = kBlue;
    frames();
    const Environment& e = render.lastFrame().environment;
    EXPECT_EQ(e.sunDirection, (Vec3{0, -1, 0}));
    EXPECT_EQ(e.fogStart, 10);
    EXPECT_FALSE(e.shadows);
    EXPECT_EQ(e.skyColor, kBlue);
    // A disabled component counts as none, so shadows return to their default, which is on.
    lighting.setEnabled(false);
    frames();
    EXPECT_TRUE(render.lastFrame().environment.shadows);
}

// No camera is created: the frame carries its size even when it has no pass.
TEST_F(FrameTest, TheFrameSizeIsTheScreenSize) {
    render.setScreenSizeSource([] { return Vec2{640, 1136}; });
    frames();
    EXPECT_EQ(render.lastFrame().width, 640);
    EXPECT_EQ(render.lastFrame().height, 1136);
}

}  // namespace
}  // namespace cr::rendertest
