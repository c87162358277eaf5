/*
 * Paints a UI scene through GlUiPainter into a hidden window and checks the pixels read back and
 * the lines logged. The fixture owns a log, an engine with its scene, the UI service and a GUI
 * pass. A test fills the scene with widgets, builds a glyph atlas and a painter on that log, then
 * paints several frames. Both the canvas and the window are kWidth by kHeight, so one canvas unit
 * is one pixel. Painting more than once shows that a missing sprite or font is reported a single
 * time, not once a frame.
 */
#include "platform/render/gl/GlUiPainter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/gl/GlTestKit.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiService.h"

namespace cr {
namespace {

using testing::Rgb;

class GlPainting : public testing::GlTest {
protected:
    GlPainting() { engine_.provide(gui_); }
    // Members are destroyed in reverse order of declaration, so gui_ goes before engine_. Shutting
    // down in the destructor body comes ahead of both.
    ~GlPainting() override { engine_.shutdown(); }  // while the GUI pass is still here
    // With anchor and pivot at zero, the offset is the widget's lower left corner, y counted
    // upwards. {200, 0, 100, 100} thus covers x 200 to 300 and y 0 to 100 from the bottom of the
    // window.
    GameObject& widget(const char* name, ScreenRect place) {
        GameObject& o = engine_.scene().createObject(name);
        UiRect& rect = o.addComponent<UiRect>();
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

    // Black, then the canvas; read back with y counted from the bottom, as the canvas does.
    std::vector<std::uint8_t> paint(GlUiPainter& painter) {
        glClearBlack();
        ui_.draw(engine_.scene(), painter);
        return readPixels(0, window_->drawableSize());
    }
    static Rgb screen(const std::vector<std::uint8_t>& pixels, int x, int y) {
        // at() counts rows from the top, so y is turned over: canvas row 0 is image row 179 of
        // 180.
        return at(pixels, kWidth, x, kHeight - 1 - y);
    }
    // Exact zeros, so even a faint antialiased edge counts as painted.
    static bool dark(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }
    void glClearBlack();

    Log log_{false};
    Engine engine_{log_};
    UiService ui_{engine_, [] { return Vec2{kWidth, kHeight}; }};
    Gui gui_{[] { return Vec2{kWidth, kHeight}; }};  // its pass is painted over the canvas
};

}  // namespace
}  // namespace cr

#include <epoxy/gl.h>

namespace cr {
namespace {

void GlPainting::glClearBlack() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

TEST_P(GlPainting, RectsFillsSpritesAndTextLandWhereTheCanvasPutsThem) {
    widget("Red", {0, 0, 100, 100}).addComponent<Image>().color = Color{1, 0, 0, 1};
    Image& half = widget("Half", {200, 0, 100, 100}).addComponent<Image>();
    half.color = Color{0, 0, 1, 1};
    half.fillMethod = FillMethod::Horizontal;
    // Half of a width of 100 starting at x 200 ends at 250: the samples below at 220 and 280 fall
    // on either side of it.
    half.setFillAmount(0.5f);
    Image& missing = widget("Missing", {0, 120, 40, 40}).addComponent<Image>();
    missing.sprite = "no/such/sprite.png";
    missing.color = Color{0, 1, 0, 1};
    Text& text = widget("Label", {100, 100, 220, 80}).addComponent<Text>();
    text.text = "Checkpoint";
    text.fontSize = 40;
    text.color = Color{1, 1, 1, 1};

    GlGlyphAtlas atlas(log_);
    GlUiPainter painter(GetParam(), atlas, log_, CR_TEST_DIR);
    ASSERT_TRUE(painter.ok());
    std::vector<std::uint8_t> pixels;
    // The second frame asks for the missing sprite again; the count of one below fails if that
    // logs again.
    for (int frame = 0; frame < 2; ++frame) {
        pixels = paint(painter);
    }
    auto is = [](Rgb c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; };
    EXPECT_TRUE(is(screen(pixels, 50, 50), 255, 0, 0));
    EXPECT_TRUE(is(screen(pixels, 220, 50), 0, 0, 255));
    EXPECT_TRUE(dark(screen(pixels, 280, 50)));           // beyond the fill
    EXPECT_TRUE(is(screen(pixels, 20, 140), 0, 255, 0));  // a missing sprite is a tinted shape
    EXPECT_EQ(linesWith("cannot load sprite"), 1);
    ASSERT_TRUE(painter.hasFont());
    // Ink only inside the text's rectangle, and some of it there.
    const TextGeometry geometry = ui_.textGeometry(text, painter.fontMetrics());
    ASSERT_FALSE(geometry.empty());
    int inked = 0, strays = 0;
    // Rows below 100 hold the red and blue rectangles, so the scan for ink starts above them.
    for (int y = 100; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The label spans x 100 to 320, which is the window's right edge, so only its left
            // side needs testing.
            const bool inside = x >= 100 && y < 180;
            // The green square of the missing sprite, x 0 to 39 and y 120 to 159, is painted but
            // is not ink.
            if (!dark(screen(pixels, x, y)) && !(x < 40 && y >= 120 && y < 160)) {
                (inside ? inked : strays) += 1;
            }
        }
    }
    EXPECT_GT(inked, 200);
    EXPECT_EQ(strays, 0);
}

TEST_P(GlPainting, QuadsTakeTheirCornersAndWithoutAFontTextIsSkippedWithOneLogLine) {
    widget("Label", {0, 0, kWidth, kHeight}).addComponent<Text>().text = "Go";
    GlGlyphAtlas atlas(log_, {"/no/such/font.ttf"});
    GlUiPainter painter(GetParam(), atlas, log_, CR_TEST_DIR);
    std::vector<std::uint8_t> pixels;
    for (int frame = 0; frame < 3; ++frame) {
        pixels = paint(painter);
    }
    EXPECT_FALSE(painter.hasFont());
    EXPECT_EQ(linesWith("no font found"), 1);
    EXPECT_TRUE(dark(screen(pixels, kWidth / 2, kHeight / 2)));

    // A diamond: its centre is covered, the rectangle's corners around it are not.
    painter.begin({kWidth, kHeight});
    // Drawn without clearing, over the black left by the last frame, whose text was skipped. The
    // corners run top, right, bottom, left. A point is inside when |x-160|/90 + |y-90|/80 is at
    // most 1; for (75, 15) that is about 1.88, so it must stay black.
    painter.drawQuad(
        {{Vec2{160, 170}, Vec2{250, 90}, Vec2{160, 10}, Vec2{70, 90}}, "", Color{1, 1, 0, 1}});
    painter.end();
    pixels = readPixels(0, window_->drawableSize());
    const Rgb centre = screen(pixels, 160, 90);
    EXPECT_EQ(centre.r, 255);
    EXPECT_EQ(centre.g, 255);
    EXPECT_EQ(centre.b, 0);
    EXPECT_TRUE(dark(screen(pixels, 75, 15)));
    EXPECT_TRUE(dark(screen(pixels, 245, 165)));
}

// Sprite names come from content: they stay inside the content folder and name a regular file,
// so no name reads a picture from elsewhere and a pipe cannot stall the first frame.
TEST_P(GlPainting, ASpriteOutsideTheContentFolderOrNoPlainFileIsAPlainShapeWithOneLine) {
    namespace fs = std::filesystem;
    // The process id and the dialect keep runs side by side out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() /
        ("cr-sprites-" + std::to_string(::getpid()) + "-" + testing::dialectLabel(GetParam()));
    const fs::path content = folder / "content";
    fs::remove_all(folder);
    // Makes a directory whose name ends like a picture, so a check of the extension alone would
    // let it through.
    fs::create_directories(content / "folder.png");
    const fs::path picture = fs::path(CR_TEST_DIR) / "../content/textures/corners.png";
    fs::copy_file(picture, content / "inside.png");
    fs::copy_file(picture, folder / "outside.png");
    // A relative link target is resolved from the link's own folder, so this one leads out of
    // content although its name has no "..".
    fs::create_symlink("../outside.png", content / "link.png");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((content / "pipe.png").c_str(), 0600), 0);

    struct Case {
        std::string sprite;
        const char* refusal;  // null: drawn from the file
    };
    const Case cases[] = {
        {"inside.png", nullptr},
        {"../outside.png", "\"..\" in path"},
        {(folder / "outside.png").string(), "absolute path"},
        {"link.png", "outside the content folder"},
        {"pipe.png", "not a regular file"},
        {"folder.png", "not a regular file"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Squares 40 wide every 50 pixels: the sixth ends at x 290, inside the window, and each is
        // sampled at its centre, 20 in from its corner.
        const float x = 50.0f * static_cast<float>(i);
        const std::string name = "Sprite" + std::to_string(i);
        Image& image = widget(name.c_str(), {x, 0, 40, 40}).addComponent<Image>();
        image.sprite = cases[i].sprite;
        image.color = Color{1, 1, 1, 1};
    }
    GlGlyphAtlas atlas(log_);
    GlUiPainter painter(GetParam(), atlas, log_, content);
    ASSERT_TRUE(painter.ok());
    std::vector<std::uint8_t> pixels;
    for (int frame = 0; frame < 2; ++frame) {
        pixels = paint(painter);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.sprite);
        // The picture has no white texel; a plain shape is the white tint alone.
        const Rgb centre = screen(pixels, static_cast<int>(50 * i) + 20, 20);
        const bool white = centre.r == 255 && centre.g == 255 && centre.b == 255;
        if (c.refusal == nullptr) {
            EXPECT_FALSE(white);
            // The quotes are part of the search, so a longer path that merely ends in the same
            // file name does not match.
            EXPECT_EQ(linesWith(("\"" + c.sprite + "\"").c_str()), 0);
        } else {
            EXPECT_TRUE(white);
            const std::string line = "cannot load sprite \"" + c.sprite + "\" (" + c.refusal + ")";
            // Exactly one line after two frames: the refusal is logged, and not repeated.
            EXPECT_EQ(linesWith(line.c_str()), 1);
        }
    }
    fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Dialects, GlPainting,
                         ::testing::Values(GlDialect::Desktop33, GlDialect::Es30),
                         [](const auto& info) { return testing::dialectLabel(info.param); });

}  // namespace
}  // namespace cr
