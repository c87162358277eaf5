// The look of widgets: sliced sprites keep their corners, buttons show their state with their
// own tint and sprite, panels fade in counting unscaled time, turned widgets are drawn turned,
// texts keep clear of their padding, and a panel hides what lies behind it while it is up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiTestKit.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/HideWhileShown.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageMesh.h"
#include "platform/ui/PanelFade.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiRect.h"

namespace cr {
namespace {

using uitest::UiFixture;

// Keeps the last image handed over.
class LastImage : public UiPainter {
public:
    ImageDraw last;
    void fillRect(const ScreenRect&, Color) override {}
    void drawImage(const ImageDraw& image) override { last = image; }
    void drawText(const TextGeometry&) override {}
};

TEST(UiSlices, TheCornersKeepTheirSizeAndShowTheirPartOfTheSprite) {
    const std::vector<UiVertex> mesh =
        buildSlicedMesh({100, 50, 300, 100}, 20, 0.25f, Color{1, 1, 1, 1});
    ASSERT_EQ(mesh.size(), 9u * 6u);
    // The bottom left box: 20 px square, the sprite's bottom left quarter (v runs down).
    EXPECT_EQ(mesh[0].position, (Vec2{100, 50}));
    EXPECT_EQ(mesh[0].uv, (Vec2{0, 1}));
    EXPECT_EQ(mesh[2].position, (Vec2{120, 70}));
    EXPECT_EQ(mesh[2].uv, (Vec2{0.25f, 0.75f}));
    // The top right box ends on the rect's corner and the sprite's.
    EXPECT_EQ(mesh[8 * 6 + 2].position, (Vec2{400, 150}));
    EXPECT_EQ(mesh[8 * 6 + 2].uv, (Vec2{1, 0}));
    EXPECT_EQ(mesh[8 * 6 + 0].position, (Vec2{380, 130}));
}

TEST(UiSlices, ABorderTooWideForTheRectShrinksAndBadNumbersDrawNothing) {
    struct Case {
        const char* name;
        ScreenRect rect;
        float border, uv;
        std::size_t vertices;
        float firstTop;  // the top of the bottom left box
    };
    const Case cases[] = {
        {"halved: the middle row goes", {0, 0, 100, 40}, 30, 0.3f, 6u * 6u, 20},
        {"no border: only the middle", {0, 0, 100, 40}, 0, 0.3f, 6u, 40},
        {"empty rect", {0, 0, 0, 40}, 10, 0.3f, 0u, 0},
        {"not a number", {0, 0, 100, 40}, std::nanf(""), 0.3f, 0u, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<UiVertex> mesh = buildSlicedMesh(c.rect, c.border, c.uv, Color{});
        ASSERT_EQ(mesh.size(), c.vertices);
        if (!mesh.empty()) {
            EXPECT_EQ(mesh[2].position.y, c.firstTop);
        }
    }
}

class UiLook : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& canvas = game.engine().scene().createObject("UI");
        GameObject& panel = game.engine().scene().createObject("Panel", &canvas);
        fade = &panel.addComponent<PanelFade>();
        fade->seconds = 0.5f;
        GameObject& go = game.engine().scene().createObject("Go", &panel);
        go.addComponent<UiRect>().size = Vec2{200, 80};
        image = &go.addComponent<Image>();
        image->sprite = "button.png";
        image->color = Color{1, 0.5f, 1, 1};
        button = &go.addComponent<Button>();
        button->pressedSprite = "button_pressed.png";
        button->disabledSprite = "button_disabled.png";
        fade->setEnabled(false);
    }
    ImageDraw drawn() {
        LastImage painter;
        game.ui().draw(game.engine().scene(), painter);
        return painter.last;
    }

    UiFixture game;
    PanelFade* fade = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
};

TEST_F(UiLook, EachButtonStateHasItsTintAndSprite) {
    EXPECT_EQ(button->state(), WidgetState::Normal);
    ImageDraw d = drawn();
    EXPECT_EQ(d.sprite, "button.png");
    EXPECT_EQ(d.triangles.front().color, (Color{1, 0.5f, 1, 1}));

    ASSERT_TRUE(game.ui().pointerDown("Go"));
    EXPECT_EQ(button->state(), WidgetState::Pressed);
    d = drawn();
    EXPECT_EQ(d.sprite, "button_pressed.png");
    EXPECT_FLOAT_EQ(d.triangles.front().color.g, 0.5f * button->pressedTint.g);
    ASSERT_TRUE(game.ui().pointerUp("Go"));

    button->interactable = false;
    EXPECT_EQ(button->state(), WidgetState::Disabled);
    d = drawn();
    EXPECT_EQ(d.sprite, "button_disabled.png");
    EXPECT_FLOAT_EQ(d.triangles.front().color.a, button->disabledTint.a);

    button->interactable = true;
    button->pressedSprite.clear();
    ASSERT_TRUE(game.ui().pointerDown("Go"));
    EXPECT_EQ(drawn().sprite, "button.png") << "no sprite of its own: the image's";
}

TEST_F(UiLook, APanelFadesInOnUnscaledTimeEachTimeItIsShown) {
    game.engine().time().setTimeScale(0);  // paused: the panel still comes in
    fade->setEnabled(true);
    EXPECT_FLOAT_EQ(drawn().triangles.front().color.a, 0);
    for (int i = 0; i < 15; ++i) {  // a quarter of a second: half way, eased
        game.frame();
    }
    EXPECT_NEAR(drawn().triangles.front().color.a, 0.5f, 1e-4f);
    for (int i = 0; i < 30; ++i) {
        game.frame();
    }
    EXPECT_FLOAT_EQ(drawn().triangles.front().color.a, 1);
    fade->setEnabled(false);
    fade->setEnabled(true);
    EXPECT_FLOAT_EQ(drawn().triangles.front().color.a, 0) << "again from clear";
}

TEST_F(UiLook, ASlicedImageIsDrawnInNineBoxesAndATurnedOneTurnedAboutItsPivot) {
    image->sliceBorder = 10;
    EXPECT_EQ(drawn().triangles.size(), 9u * 6u);
    image->sliceBorder = 0;
    const ScreenRect r = game.ui().rectOf(game.object("UI/Panel/Go"));
    game.object("UI/Panel/Go").transform().setEulerAngles({0, 0, 90});  // a quarter anticlockwise
    const ImageDraw d = drawn();
    ASSERT_EQ(d.triangles.size(), 6u);
    // The bottom left corner swings round the centre to the bottom right of the turned box.
    const Vec2 c = r.center();
    EXPECT_NEAR(d.triangles[0].position.x, c.x + r.height / 2, 1e-3f);
    EXPECT_NEAR(d.triangles[0].position.y, c.y - r.width / 2, 1e-3f);
}

TEST(UiTextPadding, TheTextKeepsClearOfItsPadding) {
    UiFixture game;
    GameObject& canvas = game.engine().scene().createObject("UI");
    GameObject& label = game.engine().scene().createObject("Clock", &canvas);
    label.addComponent<UiRect>().size = Vec2{200, 60};
    Text& text = label.addComponent<Text>();
    text.text = "00:22";
    text.fontSize = 20;
    const ScreenRect r = game.ui().rectOf(label);
    struct Case {
        TextAlignment alignment;
        float left, right;
        float expectedX;  // where the first glyph starts
    };
    // Five glyphs of 12 px with the fixed model: 60 px of text.
    const Case cases[] = {
        {TextAlignment::MiddleLeft, 58, 0, r.x + 58},
        {TextAlignment::MiddleRight, 0, 16, r.right() - 16 - 60},
        {TextAlignment::MiddleCenter, 40, 0, r.x + 40 + (200 - 40 - 60) / 2.0f},
    };
    for (const Case& c : cases) {
        text.alignment = c.alignment;
        text.paddingLeft = c.left;
        text.paddingRight = c.right;
        const TextGeometry g = game.ui().textGeometry(text);
        ASSERT_FALSE(g.empty());
        EXPECT_FLOAT_EQ(g.vertices[0].position.x, c.expectedX);
    }
}

TEST(UiHideWhileShown, APanelHidesWhatItNamesWhileUpAndGivesBackTheirStates) {
    UiFixture game;
    Scene& scene = game.engine().scene();
    GameObject& controls = scene.createObject("Controls");
    GameObject& off = scene.createObject("AlreadyOff");
    off.setActive(false);
    GameObject& panel = scene.createObject("Panel");
    panel.setActive(false);
    auto& hide = panel.addComponent<HideWhileShown>();
    hide.hide = {Handle<GameObject>(&controls), Handle<GameObject>(&off)};

    panel.setActive(true);
    EXPECT_FALSE(controls.activeSelf());
    controls.setActive(true);  // switched on behind the panel
    game.frame();
    EXPECT_FALSE(controls.activeSelf()) << "off again while the panel is up";
    panel.setActive(false);
    EXPECT_TRUE(controls.activeSelf());
    EXPECT_FALSE(off.activeSelf()) << "it was off before the panel came";
}

}  // namespace
}  // namespace cr
