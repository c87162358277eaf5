/*
 * These tests check that widget values stay in range, that image fills and text become the right
 * triangles, and that the draw pass hands them over in order. The range tests set a widget and
 * read it back. The geometry tests call the mesh and text builders directly and measure the
 * vertices, with area and bounds as yardsticks. The last group shares the UiDrawing fixture, where
 * Gradient recolours the label's text and NotePainter records the painter calls instead of
 * drawing. Screen y grows upwards throughout, so the top of a rect is y plus height.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGeometry.h"
#include "platform/ui/TextVertexHook.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTestKit.h"

namespace cr {
namespace {

using uitest::UiFixture;

// NaN compares false with every number, so a clamp built from plain comparisons can let it
// through. The tables below feed it in and expect the lower end instead.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(UiWidgets, FillAmountStaysWithinZeroAndOne) {
    struct Case {
        float set;
        float expected;
    };
    for (const Case& c : {Case{0.3f, 0.3f}, Case{1.5f, 1.0f}, Case{-0.2f, 0.0f}, Case{kNaN, 0.0f},
                          Case{10 * 0.1f, 1.0f}}) {
        Image image;
        image.setFillAmount(c.set);
        EXPECT_FLOAT_EQ(image.fillAmount(), c.expected) << c.set;
    }
}

// The value is held between the smaller and the larger end, but the normalized value is measured
// from min as it was given. With min 100 and max 0, setting 150 gives 100, which is the min end
// and so reads 0. Whole numbers round before the share is taken: 3.6 becomes 4, and 4 of 10 is
// 0.4. The empty range 5..5 must read 0, although the plain formula would divide by zero.
TEST(UiWidgets, SliderValueStaysWithinItsRange) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float expected;
        float normalized;
    };
    for (const Case& c : {
             Case{0, 100, false, 50, 50, 0.5f}, Case{0, 100, false, 150, 100, 1.0f},
             Case{0, 100, false, -5, 0, 0.0f},
             Case{100, 0, false, 150, 100, 0.0f},  // ends given the other way round
             Case{0, 10, true, 3.6f, 4, 0.4f}, Case{0, 100, false, kNaN, 0, 0.0f},
             Case{5, 5, false, 9, 5, 0.0f},  // an empty range
         }) {
        Slider slider;
        slider.wholeNumbers = c.whole;
        slider.setRange(c.min, c.max);
        slider.setValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_FLOAT_EQ(slider.normalizedValue(), c.normalized) << c.set;
    }
}

TEST(UiWidgets, NarrowingASlidersRangeKeepsItsValueInside) {
    Slider slider;
    slider.setRange(0, 100);
    slider.setValue(100);
    slider.setRange(0, 50);
    EXPECT_FLOAT_EQ(slider.value(), 50);
    slider.setRange(0, 100);
    EXPECT_FLOAT_EQ(slider.value(), 50);  // clamped for good, not only while narrow
}

// Adds half the absolute cross product of two edges for each triple of vertices, so the winding of
// a triangle does not matter. Overlapping triangles count twice, which lets a mesh that covers a
// spot more than once fail the share check.
float area(const std::vector<UiVertex>& triangles) {
    float sum = 0;
    // The bound is written as i + 2 because size() is unsigned: size() - 2 would wrap round for an
    // empty list.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i].position, b = triangles[i + 1].position,
                   c = triangles[i + 2].position;
        sum += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return sum;
}

// The smallest box around the vertices. The limits start inside out, so the first vertex replaces
// all four; an empty list would give a width and height of about -2e9, so callers pass a mesh that
// has triangles.
ScreenRect bounds(const std::vector<UiVertex>& triangles) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const UiVertex& v : triangles) {
        x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y);
        x1 = std::max(x1, v.position.x), y1 = std::max(y1, v.position.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Area and bounds are checked together because neither is enough: area cannot tell which side was
// filled, and bounds cannot tell a full box from a partly filled one.
TEST(UiWidgets, FillsCoverTheirShareOfTheImageFromTheirOrigin) {
    const ScreenRect rect{100, 50, 200, 100};  // centre (200, 100)
    struct Case {
        ImageFill fill;
        float share;
        ScreenRect covered;
    };
    // Horizontal at 0.25 covers 0.25 * 200 = 50 units, starting at x 100 from origin 0 and at 300
    // - 50 = 250 from origin 1. A radial sweep is stretched with the rect, so an eighth of a turn
    // from the right ends exactly in the corner. That is the triangle (200, 100), (300, 100),
    // (300, 150) with area 2500, an eighth of 20000, although its bounds span 100 by 50. Method
    // None ignores the amount, so 0.3 still fills the whole rect.
    for (const Case& c : {
             Case{{FillMethod::None, 0.3f, 0, true}, 1.0f, rect},
             Case{{FillMethod::Horizontal, 0.25f, 0, true}, 0.25f, {100, 50, 50, 100}},
             Case{{FillMethod::Horizontal, 0.25f, 1, true}, 0.25f, {250, 50, 50, 100}},
             Case{{FillMethod::Vertical, 0.5f, 1, true}, 0.5f, {100, 100, 200, 50}},
             // From the bottom, clockwise on screen: the bottom-left quarter.
             Case{{FillMethod::Radial360, 0.25f, 0, true}, 0.25f, {100, 50, 100, 50}},
             // From the top, anticlockwise: the top-left quarter.
             Case{{FillMethod::Radial360, 0.25f, 2, false}, 0.25f, {100, 100, 100, 50}},
             Case{{FillMethod::Radial360, 0.125f, 1, false}, 0.125f, {200, 100, 100, 50}},
             Case{{FillMethod::Radial360, 0.5f, 0, true}, 0.5f, {100, 50, 100, 100}},
             Case{{FillMethod::Radial360, 1.0f, 0, true}, 1.0f, rect},
         }) {
        const auto mesh = buildImageMesh(rect, c.fill, Color{});
        EXPECT_NEAR(area(mesh), c.share * rect.width * rect.height, 0.5f)
            << static_cast<int>(c.fill.method) << " " << c.fill.amount;
        const ScreenRect b = bounds(mesh);
        EXPECT_NEAR(b.x, c.covered.x, 0.01f) << c.fill.amount;
        EXPECT_NEAR(b.y, c.covered.y, 0.01f) << c.fill.amount;
        EXPECT_NEAR(b.width, c.covered.width, 0.01f) << c.fill.amount;
        EXPECT_NEAR(b.height, c.covered.height, 0.01f) << c.fill.amount;
    }
    // Nothing filled must mean no vertices at all, not triangles of zero size. None is left out
    // because it does not look at the amount.
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        EXPECT_TRUE(buildImageMesh(rect, {m, 0.0f, 0, true}, Color{}).empty());
    }
}

TEST(UiWidgets, TextIsLaidOutByItsAlignment) {
    // Fixed metrics at 20 px: advance 12, ascent 16, descent 4, line height 20.
    const ScreenRect rect{0, 0, 100, 50};
    struct Case {
        TextAlignment alignment;
        float firstLeft;
        float top;
    };
    // "ab" is 24 wide, so its left edge is 0, (100 - 24) / 2 = 38 or 100 - 24 = 76. The line is 20
    // high in a rect of 50, so its top is 50, 50 - (50 - 20) / 2 = 35 or 20.
    for (const Case& c : {
             Case{TextAlignment::UpperLeft, 0, 50},
             Case{TextAlignment::MiddleCenter, 38, 35},
             Case{TextAlignment::LowerRight, 76, 20},
         }) {
        const TextGeometry g =
            buildTextGeometry("ab", {rect, 20, c.alignment, Color{}}, FontMetrics{});
        ASSERT_EQ(g.quadCount(), 2u);
        EXPECT_FLOAT_EQ(g.vertices[0].position.x, c.firstLeft);
        EXPECT_FLOAT_EQ(g.vertices[3].position.y, c.top);       // top-left corner
        EXPECT_FLOAT_EQ(g.vertices[0].position.y, c.top - 20);  // bottom-left corner
    }
}

TEST(UiWidgets, BlanksMoveThePenAndNewLinesStartBelow) {
    // Blanks and line breaks produce no glyph, so vertices come in fours for a, b and c alone: b
    // starts at index 4 and c at index 8. The pen still moves over the blank, which puts b at 2 *
    // 12 = 24.
    const TextGeometry g = buildTextGeometry(
        "a b\nc", {{0, 0, 100, 100}, 20, TextAlignment::UpperLeft, Color{}}, FontMetrics{});
    ASSERT_EQ(g.glyphs, (std::vector<char32_t>{U'a', U'b', U'c'}));
    EXPECT_FLOAT_EQ(g.vertices[4].position.x, 24);  // past "a "
    EXPECT_FLOAT_EQ(g.vertices[8].position.x, 0);
    EXPECT_FLOAT_EQ(g.vertices[11].position.y, 80);  // one line below the top
    // The first two bytes form one code point, while FF can never occur in UTF-8 and turns into
    // the replacement character instead of being dropped.
    EXPECT_EQ(decodeUtf8("\xC3\xA9\xFF"), (std::vector<char32_t>{0xE9, 0xFFFD}));
}

// Colours a text from bottom to top, as a gradient component would.
class Gradient : public Behaviour, public TextVertexHook {
public:
    Color bottom{0, 0, 1, 1};
    Color top{1, 0, 0, 1};
    // The first pass finds the height range of the whole text, the second blends by position in
    // it, so several lines would share one gradient. It reads vertex 0 before looping and
    // therefore needs at least one glyph.
    void modifyText(TextGeometry& g) override {
        float lo = g.vertices[0].position.y, hi = lo;
        for (const UiVertex& v : g.vertices) {
            lo = std::min(lo, v.position.y), hi = std::max(hi, v.position.y);
        }
        for (UiVertex& v : g.vertices) {
            // With all vertices at one height the blend would divide by zero, so they take the
            // bottom colour.
            v.color = hi > lo ? lerp(bottom, top, (v.position.y - lo) / (hi - lo)) : bottom;
        }
    }
};

// Notes what the draw pass hands over.
class NotePainter : public UiPainter {
public:
    std::vector<std::string> ops;
    std::vector<TextGeometry> texts;
    void fillRect(const ScreenRect& r, Color) override {
        ops.push_back("rect " + std::to_string(static_cast<int>(r.width)));
    }
    void drawImage(const ImageDraw& image) override {
        ops.push_back("image " + image.sprite);
        // One vertex stands for the whole image, so the mesh must not be empty here.
        lastImageColor = image.triangles.front().color;
    }
    void drawText(const TextGeometry& g) override {
        ops.push_back("text");
        // A copy is kept, so the test can look at the geometry after the draw pass has ended.
        texts.push_back(g);
    }
    Color lastImageColor;
};

// Builds a canvas holding a green label with a gradient on the same object. The two pointers are
// borrowed from the scene inside game and are good only as long as their objects live.
class UiDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& canvas = game.engine().scene().createObject("UI");
        GameObject& label = game.engine().scene().createObject("Label", &canvas);
        text = &label.addComponent<Text>();
        text->text = "Go";
        text->color = Color{0, 1, 0, 1};
        gradient = &label.addComponent<Gradient>();
    }

    UiFixture game;
    Text* text = nullptr;
    Gradient* gradient = nullptr;
};

TEST_F(UiDrawing, TheVertexHookColoursTheGlyphsFromBottomToTop) {
    const TextGeometry g = game.ui().textGeometry(*text);
    ASSERT_EQ(g.quadCount(), 2u);
    for (std::size_t q = 0; q < g.quadCount(); ++q) {
        EXPECT_EQ(g.vertices[q * 4 + 0].color, gradient->bottom);
        EXPECT_EQ(g.vertices[q * 4 + 1].color, gradient->bottom);
        EXPECT_EQ(g.vertices[q * 4 + 2].color, gradient->top);
        EXPECT_EQ(g.vertices[q * 4 + 3].color, gradient->top);
    }

    // The geometry is built anew on each call, so switching the hook off shows at once and the
    // text's own green returns.
    gradient->setEnabled(false);
    for (const UiVertex& v : game.ui().textGeometry(*text).vertices) {
        EXPECT_EQ(v.color, text->color);
    }
}

TEST_F(UiDrawing, TheDrawPassPaintsActiveWidgetsInHierarchyOrder) {
    GameObject& canvas = game.object("UI");
    // Created between the label and the meter, so if it were drawn its image would appear between
    // "text" and "rect 200".
    GameObject& hidden = game.engine().scene().createObject("Hidden", &canvas);
    hidden.addComponent<Image>().sprite = "hidden.png";
    hidden.setActive(false);
    GameObject& meter = game.engine().scene().createObject("Meter", &canvas);
    meter.addComponent<UiRect>().size = {200, 10};
    // Half of the slider's default range, so the bar is drawn as a 200 wide back and a 200 * 0.5 =
    // 100 wide fill.
    meter.addComponent<Slider>().setValue(0.5f);
    GameObject& pause = game.engine().scene().createObject("Pause", &canvas);
    pause.addComponent<Image>().sprite = "pause.png";
    pause.addComponent<Button>().interactable = false;

    NotePainter painter;
    game.ui().draw(game.engine().scene(), painter);
    EXPECT_EQ(painter.ops,
              (std::vector<std::string>{"text", "rect 200", "rect 100", "image pause.png"}));
    // The hook runs for drawn text too, and a locked button is shown dimmed.
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].vertices[0].color, gradient->bottom);
    EXPECT_FLOAT_EQ(painter.lastImageColor.a, pause.getComponent<Button>()->disabledTint.a);
}

}  // namespace
}  // namespace cr
