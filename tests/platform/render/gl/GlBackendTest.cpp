#include "platform/render/gl/GlRenderBackend.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/gl/GlGlyphAtlas.h"
#include "platform/render/gl/GlTestKit.h"

namespace cr {
namespace {

using testing::GlTest;
using testing::Rgb;

class GlBackend : public GlTest {
protected:
    std::vector<std::uint8_t> drawToWindow(GlRenderBackend& backend, const RenderFrame& frame) {
        backend.setTarget(0, window_->drawableSize());
        backend.render(frame);
        // The offscreen window has one buffer: read before any swap.
        return readPixels(0, window_->drawableSize());
    }
};

TEST_P(GlBackend, RedCubeIsLitInFrontOfTheSky) {
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    const RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
    const auto pixels = drawToWindow(backend, frame);

    const Rgb centre = at(pixels, kWidth, kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, 150);  // the sun falls on the face turned to the camera
    EXPECT_LT(centre.g, 40);
    EXPECT_LT(centre.b, 40);
    // Straight up the middle of the top row the view rises 30 degrees above the horizon.
    const Rgb top = at(pixels, kWidth, kWidth / 2, 0);
    const Rgb expected = testing::skyAt(frame.environment, 0.5f);
    EXPECT_NEAR(top.r, expected.r, 4);
    EXPECT_NEAR(top.g, expected.g, 4);
    EXPECT_NEAR(top.b, expected.b, 4);
    // The sky, the cube, and the cube again into the shadow map.
    EXPECT_EQ(backend.drawCalls(), 3);
    EXPECT_EQ(backend.drawCalls(), countDrawCalls(frame));
}

TEST_P(GlBackend, ClearsToTheCameraColourAndCountsEveryKindOfDraw) {
    Log log(false);
    GlGlyphAtlas atlas(log);
    GlRenderBackend backend(GetParam(), &atlas);
    ASSERT_TRUE(backend.ok()) << backend.error();
    RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
    RenderPass& pass = frame.passes[0];
    pass.camera.clearToSky = false;
    pass.camera.clearColor = Color{0, 1, 0, 1};
    pass.opaque[0].castShadows = false;
    pass.opaque[0].instances = {testing::placed({-1.5f, 0, 6}), testing::placed({1.5f, 0, 6})};
    DrawBatch glass = pass.opaque[0];
    glass.material.transparent = true;
    glass.material.color = Color{0, 0, 1, 0.5f};
    glass.instances = {testing::placed({0, -1, 5})};
    pass.transparent.push_back(glass);
    for (auto [position, color] : {std::pair{Vec3{0, 1, 5}, Color{1, 1, 1, 1}},
                                   std::pair{Vec3{1, 1, 5}, Color{1, 1, 0, 1}}}) {
        Billboard dot;
        dot.position = position;
        dot.size = 0.5f;
        dot.color = color;
        pass.billboards.push_back(dot);
    }
    WorldText label;
    label.text = "GO";
    label.world = testing::placed({0, 1.5f, 5});
    label.size = 0.5f;
    pass.texts.push_back(label);
    const auto pixels = drawToWindow(backend, frame);

    const Rgb corner = at(pixels, kWidth, 2, 2);
    EXPECT_EQ(corner.r, 0);
    EXPECT_EQ(corner.g, 255);
    EXPECT_EQ(corner.b, 0);
    // One instanced draw for both cubes, one for the glass, one for both billboards, one
    // for the text; no sky and no shadow caster.
    EXPECT_EQ(backend.drawCalls(), 4);
    EXPECT_EQ(backend.drawCalls(), countDrawCalls(frame));
    // Two instances of one batch show up side by side.
    const Rgb left = at(pixels, kWidth, kWidth / 2 - 37, kHeight / 2);
    const Rgb right = at(pixels, kWidth, kWidth / 2 + 37, kHeight / 2);
    EXPECT_GT(left.r, 100);
    EXPECT_GT(right.r, 100);
}

TEST_P(GlBackend, UploadsEachMeshOnceAndLetsGoWhenItIsGone) {
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
    backend.setTarget(0, window_->drawableSize());
    backend.render(frame);
    backend.render(frame);
    EXPECT_EQ(backend.meshes().size(), 1u);
    // A new mesh in place of the old: the old upload goes at the end of the frame that no
    // longer holds it.
    frame.passes[0].opaque[0].mesh = testing::unitCube();
    backend.render(frame);
    EXPECT_EQ(backend.meshes().size(), 1u);
    frame.passes[0].opaque.clear();
    backend.render(frame);
    EXPECT_EQ(backend.meshes().size(), 0u);
}

TEST_P(GlBackend, CaptureAtTwiceTheSizeWritesATwiceAsLargePng) {
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    const RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
    GlOffscreenTarget target({kWidth * 2, kHeight * 2});
    ASSERT_TRUE(target.ok());
    backend.setTarget(target.framebuffer(), target.size());
    backend.render(frame);
    const auto pixels = readPixels(target.framebuffer(), target.size());

    // Kept for a person to look at.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("cr_red_cube_x2_" + std::string(testing::dialectLabel(GetParam())) + ".png");
    std::string error;
    ASSERT_TRUE(writePng(file.string(), target.size(), pixels, error)) << error;
    int w = 0, h = 0, channels = 0;
    stbi_uc* read = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, kWidth * 2);
    EXPECT_EQ(h, kHeight * 2);
    // Rows come out top first: the sky is at the top of the file, the cube in the middle.
    const std::vector<std::uint8_t> loaded(read, read + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(read);
    std::cout << "capture: " << file.string() << "\n";
    EXPECT_GT(at(loaded, w, w / 2, h / 2).r, 150);
    EXPECT_GT(at(loaded, w, w / 2, 0).b, 200);
}

// The game's window loop only swaps. On the offscreen driver the swap itself does nothing, so
// unless it finishes the frame, frame after frame waits in the software rasteriser's queue and
// memory grows without end.
TEST_P(GlBackend, SwapOnTheOffscreenDriverLeavesNoFrameWaiting) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "offscreen") {
        GTEST_SKIP() << "the window is on " << (driver ? driver : "no driver")
                     << ", whose swap waits for the display";
    }
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    // Enough to draw that the frame cannot be done by the time the fence is looked at.
    RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
    auto& cubes = frame.passes[0].opaque[0].instances;
    for (int i = 0; i < 1000; ++i) {
        cubes.push_back(testing::placed({static_cast<float>(i % 9) - 4, 0, 4}, 2));
    }
    backend.setTarget(0, window_->drawableSize());
    for (int i = 0; i < 3; ++i) {
        backend.render(frame);
    }
    GLsync drawn = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    window_->swap();
    EXPECT_EQ(glClientWaitSync(drawn, 0, 0), static_cast<GLenum>(GL_ALREADY_SIGNALED));
    glDeleteSync(drawn);
}

// Far past the fog's end a surface takes the fog's colour whole: the level's own, or the
// horizon's when the level gives none.
TEST_P(GlBackend, FarSurfacesTakeTheFogColour) {
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    struct Case {
        const char* name;
        Color fog;
        Rgb expected;
    };
    const Case cases[] = {
        {"the horizon's", Color{0, 0, 0, 0}, {204, 224, 245}},
        {"the level's own", Color{0.6f, 0.2f, 0.4f, 1}, {153, 51, 102}},
    };
    for (const Case& c : cases) {
        RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
        frame.environment.fogColor = c.fog;
        frame.environment.fogStart = 0;
        frame.environment.fogEnd = 1;
        const auto pixels = drawToWindow(backend, frame);
        const Rgb centre = at(pixels, kWidth, kWidth / 2, kHeight / 2);
        EXPECT_NEAR(centre.r, c.expected.r, 1) << c.name;
        EXPECT_NEAR(centre.g, c.expected.g, 1) << c.name;
        EXPECT_NEAR(centre.b, c.expected.b, 1) << c.name;
    }
}

// The red levels along a slanted edge of an unlit red square on green: with one sample a
// pixel is one or the other; with four, quarters between them too.
TEST_P(GlBackend, MultisamplingSmoothsEdgesInQuarters) {
    struct Case {
        int samples;
        std::set<int> levels;
    };
    const Case cases[] = {{1, {0, 4}}, {4, {0, 1, 2, 3, 4}}};
    for (const Case& c : cases) {
        GlBackendSettings settings;
        settings.samples = c.samples;
        settings.fullQualityInSoftware = true;
        GlRenderBackend backend(GetParam(), nullptr, settings);
        ASSERT_TRUE(backend.ok()) << backend.error();
        RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
        RenderPass& pass = frame.passes[0];
        pass.camera.clearToSky = false;
        pass.camera.clearColor = Color{0, 1, 0, 1};
        pass.opaque[0].material.unlit = true;
        pass.opaque[0].castShadows = false;
        Mat4 turned = Mat4::trs({0, 0, 4}, Quat::euler(0, 0, 20), Vec3::one());
        pass.opaque[0].instances = {turned};
        const auto pixels = drawToWindow(backend, frame);
        std::set<int> levels;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int red = at(pixels, kWidth, x, y).r;
                const int quarter = static_cast<int>(std::lround(red / 63.75f));
                EXPECT_NEAR(red, quarter * 63.75f, 2)
                    << c.samples << " samples at " << x << ", " << y;
                levels.insert(quarter);
            }
        }
        EXPECT_EQ(levels, c.levels) << c.samples << " samples";
    }
}

// An unlit red square on green drawn at a scale of the window: below 1 the view is stretched
// over the whole window, so its edges blend red into green; the centre and corners keep
// their colours either way.
TEST_P(GlBackend, ARenderScaleBelowOneStretchesTheViewOverTheWholeWindow) {
    struct Case {
        float scale;
        bool blendedEdges;
    };
    const Case cases[] = {{1.0f, false}, {0.5f, true}, {0.75f, true}, {1.0f, false}};
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    for (const Case& c : cases) {
        backend.setRenderScale(c.scale);
        EXPECT_EQ(backend.renderScale(), c.scale);
        RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
        RenderPass& pass = frame.passes[0];
        pass.camera.clearToSky = false;
        pass.camera.clearColor = Color{0, 1, 0, 1};
        pass.opaque[0].material.unlit = true;
        pass.opaque[0].castShadows = false;
        pass.opaque[0].instances = {Mat4::trs({0, 0, 4}, Quat::euler(0, 0, 20), Vec3::one())};
        const auto pixels = drawToWindow(backend, frame);
        const Rgb centre = at(pixels, kWidth, kWidth / 2, kHeight / 2);
        const Rgb corner = at(pixels, kWidth, kWidth - 1, kHeight - 1);
        EXPECT_EQ(centre.r, 255) << c.scale;
        EXPECT_EQ(corner.g, 255) << c.scale;
        std::set<int> reds;
        for (std::size_t i = 0; i < pixels.size(); i += 4) {
            reds.insert(pixels[i]);
        }
        EXPECT_EQ(reds.size() > 2, c.blendedEdges) << c.scale;
        // What is drawn over the view next, the canvas, takes the whole window too.
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], kWidth) << c.scale;
        EXPECT_EQ(viewport[3], kHeight) << c.scale;
    }
    backend.setRenderScale(0.1f);
    EXPECT_EQ(backend.renderScale(), 0.25f);
}

TEST_P(GlBackend, TheShadowMapCanBeRemadeAtAnotherSize) {
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    const std::pair<int, int> cases[] = {{512, 512}, {100, 256}, {2048, 2048}, {9000, 4096}};
    const RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
    for (auto [asked, made] : cases) {
        backend.setShadowMapSize(asked);
        EXPECT_EQ(backend.shadowMapSize(), made);
        EXPECT_TRUE(backend.ok()) << backend.error();
        const Rgb centre = at(drawToWindow(backend, frame), kWidth, kWidth / 2, kHeight / 2);
        EXPECT_GT(centre.r, 150) << asked;  // still lit by the sun
    }
}

TEST(ScaledPixels, EachSideIsScaledAndRoundedAndAtLeastOnePixel) {
    struct Case {
        PixelSize target;
        float scale;
        PixelSize expected;
    };
    const Case cases[] = {
        {{1280, 720}, 1.0f, {1280, 720}}, {{1280, 720}, 0.75f, {960, 540}},
        {{1280, 720}, 0.5f, {640, 360}},  {{1279, 719}, 0.5f, {640, 360}},
        {{3, 1}, 0.25f, {1, 1}},          {{1280, 720}, 2.0f, {1280, 720}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scaledPixels(c.target, c.scale), c.expected)
            << c.target.width << "x" << c.target.height << " at " << c.scale;
    }
}

// Hard squares on green: one facing the camera, one streak, one mark lying across a normal
// that faces the camera; each covers where its facing says and no more.
TEST_P(GlBackend, EffectSquaresFaceTheCameraLieAlongAStreakOrOnTheGround) {
    GlRenderBackend backend(GetParam(), nullptr);
    ASSERT_TRUE(backend.ok()) << backend.error();
    RenderFrame frame = testing::redCubeFrame(kWidth, kHeight, testing::unitCube());
    RenderPass& pass = frame.passes[0];
    pass.camera.clearToSky = false;
    pass.camera.clearColor = Color{0, 1, 0, 1};
    pass.opaque.clear();
    auto square = [](Vec3 position, Color color, BillboardFacing facing, Vec3 along, Vec3 normal) {
        Billboard b;
        b.position = position;
        b.size = 0.5f;
        b.color = color;
        b.facing = facing;
        b.along = along;
        b.normal = normal;
        b.square = true;
        return b;
    };
    const Color red{1, 0, 0, 1};
    const Color blue{0, 0, 1, 1};
    pass.billboards = {
        square({0, 0, 6}, blue, BillboardFacing::Camera, {}, {0, 1, 0}),
        square({1.5f, 0, 6}, red, BillboardFacing::Along, {0, 2, 0}, {0, 1, 0}),
        square({-1.5f, 0, 6}, red, BillboardFacing::Ground, {0, 2, 0}, {0, 0, -1}),
    };
    const auto pixels = drawToWindow(backend, frame);
    const Mat4 viewProjection = pass.camera.projection * pass.camera.view;
    auto seen = [&](Vec3 world) {
        const Vec3 ndc = viewProjection.transformPoint(world);
        const int x = static_cast<int>((ndc.x * 0.5f + 0.5f) * kWidth);
        const int y = static_cast<int>((0.5f - ndc.y * 0.5f) * kHeight);
        return at(pixels, kWidth, x, y);
    };
    struct Case {
        Vec3 world;
        Rgb expected;
    } cases[] = {
        {{0, 0.2f, 6}, {0, 0, 255}},     // inside the camera-facing square
        {{0, 0.4f, 6}, {0, 255, 0}},     // above it: a square, not a streak
        {{1.5f, 0.8f, 6}, {255, 0, 0}},  // the streak reaches up its length
        {{1.9f, 0, 6}, {0, 255, 0}},     // and is only its size wide
        {{-1.5f, 0.8f, 6}, {255, 0, 0}}, {{-1.1f, 0, 6}, {0, 255, 0}},
    };
    for (const Case& c : cases) {
        const Rgb got = seen(c.world);
        EXPECT_EQ(got.r, c.expected.r) << c.world.x << ", " << c.world.y;
        EXPECT_EQ(got.g, c.expected.g) << c.world.x << ", " << c.world.y;
        EXPECT_EQ(got.b, c.expected.b) << c.world.x << ", " << c.world.y;
    }
    EXPECT_EQ(backend.drawCalls(), 1);  // one instanced draw for all three
}

TEST(PngFile, WritingIntoAMissingFolderFailsAndSaysWhere) {
    std::string error;
    EXPECT_FALSE(
        writePng("/no/such/folder/shot.png", {2, 2}, std::vector<std::uint8_t>(16, 0), error));
    EXPECT_NE(error.find("/no/such/folder/shot.png"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Dialects, GlBackend,
                         ::testing::Values(GlDialect::Desktop33, GlDialect::Es30),
                         [](const auto& info) { return testing::dialectLabel(info.param); });

}  // namespace
}  // namespace cr
