// The immediate-mode GUI: colour, the matrix stack, rotation about a pivot and the quads it
// hands the painter, in the painter's bottom-left-origin pixels.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Describe.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Gui.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiService.h"

namespace cr {
namespace {

using Corners = std::array<Vec2, 4>;

// The height decides each expected y below: GUI space counts y down from the top and the painter
// counts it up from the bottom, so painter y is 720 minus GUI y.
constexpr Vec2 kScreen{1280, 720};

// Corner order matters as much as position, since it says which corner of the texture lands where.
// EXPECT_FLOAT_EQ allows only a few units in the last place, and next to an expected 0 that is
// practically nothing, so quarter turns have to come out exact, without the tiny residue a rounded
// cosine of 90 degrees would leave.
void expectCorners(const QuadDraw& quad, const Corners& expected, const std::string& what) {
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(quad.corners[i].x, expected[i].x) << what << " corner " << i;
        EXPECT_FLOAT_EQ(quad.corners[i].y, expected[i].y) << what << " corner " << i;
    }
}

TEST(Gui, ATextureLandsInItsRectWithTheTopLeftOriginFlipped) {
    Gui gui([] { return kScreen; });
    // The rect is x, y, width, height: its top edge at 20 becomes 720 - 20 = 700 and its bottom
    // edge at 20 + 50 = 70 becomes 650.
    gui.drawTexture({10, 20, 100, 50}, "ui/wheel.png");
    ASSERT_EQ(gui.quads().size(), 1u);
    const QuadDraw& quad = gui.quads()[0];
    // Top left, top right, bottom right, bottom left of the texture.
    expectCorners(quad, {{{10, 700}, {110, 700}, {110, 650}, {10, 650}}}, "unturned");
    EXPECT_EQ(quad.texture, "ui/wheel.png");
    EXPECT_EQ(quad.color, (Color{1, 1, 1, 1}));
}

TEST(Gui, RotationAboutAPivotTurnsClockwiseOnScreenForPositiveAngles) {
    struct Case {
        float degrees;
        Corners expected;
    };
    // The rect {10, 20, 100, 50} turned about its centre (60, 45) in GUI space.
    for (const Case& c : {
             // A quarter turn right: the top left corner swings up to the top right.
             Case{90, {{{85, 725}, {85, 625}, {35, 625}, {35, 725}}}},
             Case{-270, {{{85, 725}, {85, 625}, {35, 625}, {35, 725}}}},
             Case{-90, {{{35, 625}, {35, 725}, {85, 725}, {85, 625}}}},
             Case{180, {{{110, 650}, {10, 650}, {10, 700}, {110, 700}}}},
             Case{360, {{{10, 700}, {110, 700}, {110, 650}, {10, 650}}}},
         }) {
        Gui gui([] { return kScreen; });
        const GuiRect rect{10, 20, 100, 50};
        // The turn has to precede the draw, because a quad takes the matrix current when it is
        // drawn. For 90 degrees the corner (10, 20) lies (-50, -25) from the centre; turning maps
        // (x, y) to (-y, x), giving (25, -50), so it lands at (85, -5), which is painter y 725.
        // That is above the screen's top edge and is kept unclipped.
        gui.rotateAroundPivot(c.degrees, rect.center());
        gui.drawTexture(rect, "ui/wheel.png");
        ASSERT_EQ(gui.quads().size(), 1u);
        expectCorners(gui.quads()[0], c.expected, std::to_string(c.degrees) + " degrees");
    }
    // An angle between quarter turns keeps the pivot where it is and the size as it was.
    Gui gui([] { return kScreen; });
    gui.rotateAroundPivot(30, {60, 45});
    gui.drawTexture({10, 20, 100, 50}, "");
    const Corners& k = gui.quads()[0].corners;
    // The midpoint of two opposite corners is the rect's centre, here also the pivot, so it must
    // not move.
    EXPECT_NEAR((k[0].x + k[2].x) / 2, 60, 1e-4);
    EXPECT_NEAR((k[0].y + k[2].y) / 2, 720 - 45, 1e-4);
    EXPECT_NEAR(std::hypot(k[1].x - k[0].x, k[1].y - k[0].y), 100, 1e-3);
    // Painter y grows upwards, so a lower second corner means a clockwise turn; at 30 degrees the
    // drop is 100 * sin 30 = 50.
    EXPECT_LT(k[1].y, k[0].y) << "turned right, the top edge runs downhill to the right";
}

TEST(Gui, SavedMatricesComeBackInReverseOrderAndPivotsAreInTheCurrentSpace) {
    Gui gui([] { return kScreen; });
    const GuiRect rect{0, 0, 10, 10};
    gui.saveMatrix();
    gui.rotateAroundPivot(90, {0, 0});
    gui.saveMatrix();
    // This turn adds to the one already in force, 90 + 90 = 180, so the rect's far corner (10, 10)
    // goes to (-10, -10), painter y 730.
    gui.rotateAroundPivot(90, {0, 0});
    gui.drawTexture(rect, "half turn");
    EXPECT_TRUE(gui.restoreMatrix());
    gui.drawTexture(rect, "quarter turn");
    EXPECT_TRUE(gui.restoreMatrix());
    gui.drawTexture(rect, "straight");
    EXPECT_FALSE(gui.restoreMatrix()) << "nothing left to restore";
    EXPECT_EQ(gui.matrix(), GuiMatrix{});

    ASSERT_EQ(gui.quads().size(), 3u);
    // The first two quads keep their turned corners even though the matrix was restored after they
    // were drawn.
    expectCorners(gui.quads()[0], {{{0, 720}, {-10, 720}, {-10, 730}, {0, 730}}}, "half turn");
    expectCorners(gui.quads()[1], {{{0, 720}, {0, 710}, {-10, 710}, {-10, 720}}}, "quarter turn");
    expectCorners(gui.quads()[2], {{{0, 720}, {10, 720}, {10, 710}, {0, 710}}}, "straight");

    // Under a moved matrix, the pivot is a point of the moved space: it stays put.
    gui.setMatrix(GuiMatrix::translation({100, 0}));
    gui.rotateAroundPivot(90, {10, 10});
    // Were the pivot read as a screen point instead, (10, 10) would first move to (110, 10) and
    // then swing about (10, 10) to (10, 110).
    const Vec2 pivot = gui.matrix().apply({10, 10});
    EXPECT_FLOAT_EQ(pivot.x, 110);
    EXPECT_FLOAT_EQ(pivot.y, 10);
}

TEST(Gui, TheColourTintsWhatFollowsAndEachPassStartsAfresh) {
    Gui gui([] { return kScreen; });
    gui.drawTexture({0, 0, 1, 1}, "before");
    gui.color = Color{1, 1, 1, 80.0f / 255.0f};
    gui.drawTexture({0, 0, 1, 1}, "faint");
    gui.drawTexture({0, 0, 1, 1}, "still faint");
    ASSERT_EQ(gui.quads().size(), 3u);
    EXPECT_EQ(gui.quads()[0].color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(gui.quads()[1].color, (Color{1, 1, 1, 80.0f / 255.0f}));
    EXPECT_EQ(gui.quads()[2].color, (Color{1, 1, 1, 80.0f / 255.0f}));

    // A turned matrix, an unmatched save, a tint and three quads are all pending here, so
    // beginPass has each kind of state to clear.
    gui.saveMatrix();
    gui.rotateAroundPivot(45, {3, 3});
    gui.beginPass();
    EXPECT_TRUE(gui.quads().empty());
    EXPECT_EQ(gui.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(gui.matrix(), GuiMatrix{});
    EXPECT_FALSE(gui.restoreMatrix()) << "the saved stack goes with the pass";
}

// Draws a faint, turned wheel from the GUI pass, as the steering wheel does.
class WheelProbe : public Behaviour {
public:
    int passes = 0;
    // The tint is left set, since the next pass resets it, but the matrix is put back so that
    // anything drawn later in the same pass is not turned.
    void onGui() override {
        ++passes;
        Gui& gui = engine().get<Gui>();
        gui.color = Color{1, 1, 1, 0.5f};
        const GuiRect rect{0, 0, 20, 20};
        gui.saveMatrix();
        gui.rotateAroundPivot(90, rect.center());
        gui.drawTexture(rect, "ui/wheel.png");
        gui.restoreMatrix();
    }
    static void describe(Describe<WheelProbe>&) {}
};

// Logs each painter call in order, including kinds the test does not expect, so a stray rect or
// text would break the comparison.
class QuadPainter : public UiPainter {
public:
    std::vector<std::string> ops;
    void fillRect(const ScreenRect&, Color) override { ops.push_back("rect"); }
    void drawImage(const ImageDraw& image) override { ops.push_back("image " + image.sprite); }
    void drawText(const TextGeometry&) override { ops.push_back("text"); }
    void drawQuad(const QuadDraw& quad) override { ops.push_back("quad " + quad.texture); }
};

TEST(Gui, TheEnginesGuiPassFillsTheListThatThePainterDrawsAfterTheCanvas) {
    Log log(false);
    Engine engine(log);
    Input input;  // the canvas reads the frame's touches
    UiService ui(engine, [] { return kScreen; });
    Gui gui([] { return kScreen; });
    engine.provide(input);
    engine.provide(ui);
    // The probe looks the Gui up through the engine, so it must be provided before the first tick.
    engine.provide(gui);
    // The engine shuts down while the services declared after it still exist.
    struct ShutDownFirst {
        Engine& engine;
        // Locals are destroyed in reverse order, so this guard, declared after the services, goes
        // before them, even when a failed ASSERT leaves the test early.
        ~ShutDownFirst() { engine.shutdown(); }
    } shutDownFirst{engine};
    GameObject& canvas = engine.scene().createObject("UI");
    canvas.addComponent<Image>().sprite = "ui/back.png";
    WheelProbe& probe = engine.scene().createObject("Wheel").addComponent<WheelProbe>();

    for (int frame = 0; frame < 3; ++frame) {
        engine.tick(1.0f / 60.0f);
    }
    EXPECT_EQ(probe.passes, 3);
    ASSERT_EQ(gui.quads().size(), 1u) << "only the last pass's quads";
    // A square turned about its centre covers the same area, so only the corner order shows the
    // turn: the texture's top left is now at the top right, (20, 720).
    expectCorners(gui.quads()[0], {{{20, 720}, {20, 700}, {0, 700}, {0, 720}}}, "wheel");
    EXPECT_FLOAT_EQ(gui.quads()[0].color.a, 0.5f);

    QuadPainter painter;
    // Drawing runs no GUI pass of its own; it uses the quads left by the last tick and puts them
    // over the canvas image.
    ui.draw(engine.scene(), painter);
    EXPECT_EQ(painter.ops, (std::vector<std::string>{"image ui/back.png", "quad ui/wheel.png"}));
}

}  // namespace
}  // namespace cr
