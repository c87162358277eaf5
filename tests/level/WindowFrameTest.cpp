// The test level drawn in a real GL window (SDL's offscreen driver: a real context, no
// display) and read back as a player would see it: the vehicle where the camera says it is,
// sky above, the HUD where the canvas lays it out and no text off the screen. The frame is
// kept as a PNG whose path the test prints.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "level/LevelTestKit.h"
#include "platform/app/ScreenDrawing.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/gl/GlCapture.h"
#include "platform/render/gl/GlContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "state/Settings.h"

namespace cr {
namespace {

constexpr PixelSize kScreen{1280, 720};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

class WindowFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        window_ = GlWindow::openOffscreen(kScreen, error);
        if (!window_) {
            GTEST_SKIP() << "no GL context: " << error;
        }
        drawing_ = std::make_unique<ScreenDrawing>(window_->dialect(), kit_.log, CR_CONTENT_DIR);
        ASSERT_TRUE(drawing_->ok()) << drawing_->error();
        kit_.engine.get<RenderService>().setBackend(&drawing_->backend());
        kit_.app.setScreenSize({kScreen.width, kScreen.height});
    }
    void TearDown() override {
        if (drawing_) {
            kit_.engine.get<RenderService>().setBackend(nullptr);
        }
    }

    ScreenDrawing::Overlays overlays() {
        return [this](UiPainter& painter, Vec2) {
            kit_.ui.draw(kit_.scene(), painter);  // the canvas with the GUI pass over it
        };
    }
    static Vec2 screenPoints() {
        return {static_cast<float>(kScreen.width), static_cast<float>(kScreen.height)};
    }

    // As the window runs a frame: clear, tick (the 3D view is drawn in it), canvas and GUI.
    void frame() {
        drawing_->beginFrame(kScreen);
        kit_.frame();
        drawing_->drawOverlays(overlays(), screenPoints(), kScreen);
    }

    // Screen point (origin bottom left, y up) of the frame read back.
    Rgb at(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, kScreen.width - 1);
        const int y = std::clamp(kScreen.height - 1 - static_cast<int>(p.y), 0, kScreen.height - 1);
        const std::size_t i = (static_cast<std::size_t>(y) * kScreen.width + x) * 4;
        return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
    }

    testing::LevelTestKit kit_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<ScreenDrawing> drawing_;
    std::vector<std::uint8_t> pixels_;
};

int channel(float c) {
    return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
}

TEST_F(WindowFrame, TheTestLevelShowsTheVehicleTheSkyAndTheHudWhereTheEngineSaysTheyAre) {
    writeSetting(kit_.store, keys::VehicleIndex, 2);
    ASSERT_EQ(kit_.start("TestLevel"), "");
    for (int i = 0; i < 180; ++i) {
        frame();
    }
    // Before the swap: the offscreen window has a single buffer.
    pixels_ = readPixels(0, kScreen);
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / "cr_window_test_level.png";
    std::string error;
    ASSERT_TRUE(writePng(shot.string(), kScreen, pixels_, error)) << error;
    std::cout << "capture: " << shot.string() << "\n";
    EXPECT_EQ(drawing_->backend().drawCalls(),
              countDrawCalls(kit_.engine.get<RenderService>().lastFrame()));

    // The vehicle's body colour at the point the camera maps the vehicle to.
    Camera* camera = Camera::main(kit_.scene());
    ASSERT_NE(camera, nullptr);
    GameObject* car = nullptr;
    // The chosen vehicle is the active one; its body collider carries the tag.
    for (GameObject* tagged : kit_.scene().findAllWithTag("Player")) {
        GameObject* root = tagged->parent() != nullptr ? tagged->parent() : tagged;
        if (root->activeInHierarchy() && root->findChild("Visuals/CarBody") != nullptr) {
            car = root;
        }
    }
    ASSERT_NE(car, nullptr);
    GameObject* body = car->findChild("Visuals/CarBody");
    ASSERT_NE(body, nullptr);
    const Color paint = body->getComponent<MeshRenderer>()->material().color;
    const Vec3 onScreen = camera->worldToScreenPoint(body->transform().position());
    ASSERT_GT(onScreen.z, 0);
    const Rgb seen = at({onScreen.x, onScreen.y});
    const int want[3] = {channel(paint.r), channel(paint.g), channel(paint.b)};
    const int got[3] = {seen.r, seen.g, seen.b};
    const int strongest = static_cast<int>(std::max_element(want, want + 3) - want);
    EXPECT_EQ(static_cast<int>(std::max_element(got, got + 3) - got), strongest)
        << "paint " << want[0] << "," << want[1] << "," << want[2] << " seen " << seen.r << ","
        << seen.g << "," << seen.b;
    EXPECT_GT(*std::max_element(got, got + 3) - *std::min_element(got, got + 3), 40)
        << "a coloured body, not grey";

    // The top rows, clear of the HUD in the middle, are sky: bluish and bright.
    for (float x : {360.0f, 640.0f, 900.0f}) {
        const Rgb sky = at({x, static_cast<float>(kScreen.height - 2)});
        EXPECT_GT(sky.b, 180) << x;
        EXPECT_GT(sky.b, sky.r) << x;
    }

    // The pause button's face ends at the edges of the rect the canvas gives it: just inside
    // and just outside each of its left and bottom edges the picture changes.
    GameObject* pause = kit_.find("Canvas/HUD/PauseButton");
    ASSERT_NE(pause, nullptr);
    const ScreenRect r = kit_.ui.rectOf(*pause);
    auto differ = [](Rgb a, Rgb b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    const float midY = r.y + r.height * 0.2f;
    const float midX = r.x + r.width * 0.2f;
    EXPECT_GT(differ(at({r.x + 3, midY}), at({r.x - 4, midY})), 30) << "left edge";
    EXPECT_GT(differ(at({midX, r.y + 3}), at({midX, r.y - 4})), 30) << "bottom edge";

    // The clock's ink, in its colour, inside the clock's rect.
    GameObject* clock = kit_.find("Canvas/HUD/Clock");
    ASSERT_NE(clock, nullptr);
    const ScreenRect clockRect = kit_.ui.rectOf(*clock);
    const Color ink = clock->getComponent<Text>()->color;
    int inked = 0;
    for (float y = clockRect.y; y < clockRect.top(); y += 1) {
        for (float x = clockRect.x; x < clockRect.right(); x += 1) {
            const Rgb c = at({x, y});
            inked += std::abs(c.r - channel(ink.r)) < 30 && std::abs(c.g - channel(ink.g)) < 30 &&
                     std::abs(c.b - channel(ink.b)) < 30;
        }
    }
    EXPECT_GT(inked, 30);

    // No text of the shown canvas reaches past the screen's edges.
    const ScreenRect screen{0, 0, static_cast<float>(kScreen.width),
                            static_cast<float>(kScreen.height)};
    walkCanvas(kit_.scene(), kit_.ui.screenSize(), [&](GameObject& o, const UiFrame& f) {
        const Text* text = o.getComponent<Text>();
        if (text == nullptr || !text->enabled()) {
            return;
        }
        const TextGeometry g = kit_.ui.textGeometry(*text, drawing_->painter().fontMetrics());
        for (const UiVertex& v : g.vertices) {
            EXPECT_TRUE(screen.contains(v.position) || v.position.x == screen.right() ||
                        v.position.y == screen.top())
                << o.name() << " at " << v.position.x << "," << v.position.y;
        }
        EXPECT_GE(f.rect.x, -0.01f) << o.name();
        EXPECT_LE(f.rect.right(), screen.right() + 0.01f) << o.name();
    });

    // A capture twice the size draws the same frame finer: a PNG of twice the pixels, with
    // the pause button's edge at twice the place.
    const std::filesystem::path big =
        std::filesystem::temp_directory_path() / "cr_window_test_level_x2.png";
    const CaptureResult written =
        drawing_->capture({big.string(), 2}, &kit_.engine.get<RenderService>().lastFrame(),
                          overlays(), screenPoints(), kScreen);
    ASSERT_TRUE(written.written) << written.error;
    std::cout << "capture: " << big.string() << "\n";
    int w = 0, h = 0, channels = 0;
    stbi_uc* read = stbi_load(big.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    const std::vector<std::uint8_t> twice(read, read + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(read);
    EXPECT_EQ(w, kScreen.width * 2);
    EXPECT_EQ(h, kScreen.height * 2);
    auto big2 = [&](float x, float y) {
        const std::size_t i = (static_cast<std::size_t>(h - 1 - static_cast<int>(y * 2)) * w +
                               static_cast<int>(x * 2)) *
                              4;
        return Rgb{twice[i], twice[i + 1], twice[i + 2]};
    };
    EXPECT_GT(differ(big2(r.x + 3, midY), big2(r.x - 4, midY)), 30) << "left edge, enlarged";
}

}  // namespace
}  // namespace cr
