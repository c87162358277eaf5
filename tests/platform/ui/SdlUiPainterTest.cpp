/*
 * Draws small UI scenes through UiService and SdlUiPainter into a hidden window, then reads single
 * pixels back to see what arrived. The fixture opens the window, places widgets in screen units
 * and searches the log for painter messages. Each test keeps its painter on the stack, so it is
 * gone before TearDown destroys the renderer it was given.
 */
#include "platform/ui/SdlUiPainter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiService.h"

namespace cr {
namespace {

// A 320 x 180 software-rendered window, or a skip where none can be opened.
class SdlPainting : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no video: " << SDL_GetError();
        }
        window_ = SDL_CreateWindow("ui", 0, 0, 320, 180, SDL_WINDOW_HIDDEN);
        renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
        if (renderer_ == nullptr) {
            GTEST_SKIP() << "no software renderer: " << SDL_GetError();
        }
    }
    // Runs after a skip in SetUp too, so either handle may still be null here. The renderer goes
    // before the window it draws to.
    void TearDown() override {
        if (renderer_ != nullptr) {
            SDL_DestroyRenderer(renderer_);
        }
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The pixel at screen point (x, y), origin bottom left, as 0xRRGGBB.
    std::uint32_t pixel(int x, int y) {
        std::uint32_t value = 0;
        // SDL counts rows from the top, so y is flipped: y = 140 reads row 180 - 1 - 140 = 39.
        SDL_Rect at{x, 180 - 1 - y, 1, 1};
        SDL_RenderReadPixels(renderer_, &at, SDL_PIXELFORMAT_RGB888, &value, 4);
        return value & 0xFFFFFF;
    }

    GameObject& widget(const char* name, ScreenRect place) {
        GameObject& o = engine_.scene().createObject(name);
        UiRect& rect = o.addComponent<UiRect>();
        // With anchor and pivot both at the bottom left, the offset is the widget's own corner.
        rect.setAnchor({0, 0});
        rect.pivot = {0, 0};
        rect.offset = {place.x, place.y};
        rect.size = {place.width, place.height};
        return o;
    }

    int linesWith(const char* fragment) {
        return static_cast<int>(std::count_if(
            log_.recent().begin(), log_.recent().end(),
            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }));
    }

    // The engine takes the log and the service takes the engine, so these are declared in that
    // order.
    Log log_{false};
    Engine engine_{log_};
    UiService ui_{engine_, [] { return Vec2{320, 180}; }};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

TEST_F(SdlPainting, ImagesFillsAndTextReachTheWindow) {
    widget("Red", {0, 0, 100, 100}).addComponent<Image>().color = Color{1, 0, 0, 1};
    Image& half = widget("Half", {200, 0, 100, 100}).addComponent<Image>();
    half.color = Color{0, 0, 1, 1};
    half.fillMethod = FillMethod::Horizontal;
    // Half of a 100 wide rect starting at x = 200 fills 200 to 250: 220 is inside, 280 is not.
    half.setFillAmount(0.5f);
    Image& missing = widget("Missing", {0, 120, 40, 40}).addComponent<Image>();
    missing.sprite = "no/such/sprite.png";
    missing.color = Color{0, 1, 0, 1};
    Text& text = widget("Label", {100, 100, 220, 80}).addComponent<Text>();
    text.text = "Checkpoint";
    text.fontSize = 40;

    SdlUiPainter painter(renderer_, log_, CR_TEST_DIR);
    // The second frame asks for the missing sprite again, so the count of one below means one line
    // per sprite, not per frame.
    for (int frame = 0; frame < 2; ++frame) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        ui_.draw(engine_.scene(), painter);
    }
    EXPECT_EQ(pixel(50, 50), 0xFF0000u);
    EXPECT_EQ(pixel(220, 50), 0x0000FFu);
    EXPECT_EQ(pixel(280, 50), 0x000000u);  // beyond the fill
    EXPECT_EQ(pixel(20, 140), 0x00FF00u);  // a missing sprite is a tinted rectangle
    EXPECT_EQ(linesWith("cannot load sprite"), 1);
    // Fonts differ between machines, so any lit pixel inside the label's rect counts as text.
    if (painter.hasFont()) {
        bool inked = false;
        for (int x = 100; x < 320 && !inked; ++x) {
            for (int y = 100; y < 180 && !inked; ++y) {
                inked = pixel(x, y) != 0;
            }
        }
        EXPECT_TRUE(inked);
    }
}

TEST_F(SdlPainting, WithoutAFontTextIsSkippedWithOneLogLine) {
    widget("Label", {0, 0, 320, 180}).addComponent<Text>().text = "Go";
    // The one font path given does not exist, which leaves the painter without a font even where
    // the machine has some.
    SdlUiPainter painter(renderer_, log_, CR_TEST_DIR, {"/no/such/font.ttf"});
    for (int frame = 0; frame < 3; ++frame) {
        ui_.draw(engine_.scene(), painter);
    }
    EXPECT_FALSE(painter.hasFont());
    EXPECT_EQ(linesWith("no font found"), 1);
}

}  // namespace
}  // namespace cr
