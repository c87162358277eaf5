// The game pad on the canvas: its table's controls press their buttons and keys and feed their
// axes; the d-pad moves a focus to the nearest other button in its direction, A presses the
// focused one, and the focus is outlined over the canvas.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/PadCode.h"
#include "platform/ui/Button.h"
#include "platform/ui/PadButtons.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiTestKit.h"

namespace cr {
namespace {

using uitest::Recorder;
using uitest::UiFixture;

// A button centred at (x, y) on a 1280x720 screen, 100x60, that says its name when clicked.
std::string button(const std::string& name, int x, int y, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offset": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [100, 60]},
        {"type": "Image"},
        {"type": "Button", )" +
           more + R"("onClick": [{"target": "#UI/Panel", "operation": "OnbuttonClick",
                                     "argument": ")" +
           name + R"("}]}]})";
}

std::string scene() {
    return R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Panel", "components": [{"type": "Recorder"}]},
      )" + button("Left", 340, 360) +
           ",\n" + button("Play", 640, 360) + ",\n" + button("Right", 940, 360) + ",\n" +
           button("Top", 640, 560) + ",\n" + button("Far", 940, 600) + ",\n" +
           button("Covered", 340, 600) + ",\n" +
           button("Off", 640, 160, R"("interactable": false, )") + ",\n" +
           button("Accel", 1100, 100) + R"(,
      {"name": "Cover", "components": [
        {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offset": [340, 600],
         "size": [120, 80]},
        {"type": "Image"}]}
    ]}]})";
}

class FillRecorder : public UiPainter {
public:
    void fillRect(const ScreenRect& rect, Color color) override { fills.push_back({rect, color}); }
    void drawImage(const ImageDraw&) override {}
    void drawText(const TextGeometry&) override {}
    std::vector<std::pair<ScreenRect, Color>> fills;
};

class PadButtonsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(game.load(scene()), "");
        game.engine().provide(pad);  // after the canvas, as the game provides it
        PadBindings bindings;
        bindings.deadZone = 0.3f;
        bindings.buttons = {{padControlFromName("RightTrigger"), "Accel"},
                            {padControlFromName("X"), "Accel"},
                            {padControlFromName("LeftStickLeft"), "NoSuchButton"}};
        bindings.keys = {{padControlFromName("Y"), Key::Return},
                         {padControlFromName("LeftStickUp"), Key::Return}};
        bindings.axes = {{"Horizontal", PadAxis::LeftX}};
        pad.setBindings(std::move(bindings));
    }
    void TearDown() override { game.engine().shutdown(); }

    // Pressed in one frame, let go in the next.
    void click(int padButton) {
        game.frame({PadButtonEvent{padButton, true}});
        game.frame({PadButtonEvent{padButton, false}});
    }
    std::string focused() {
        GameObject* focus = game.ui().focus();
        return focus != nullptr ? focus->name() : "(none)";
    }
    std::vector<std::string> calls() {
        return std::exchange(game.component<Recorder>("UI/Panel").calls, {});
    }
    Button& accel() { return game.component<Button>("UI/Accel"); }

    UiFixture game;
    PadButtons pad{game.engine(), game.input(), game.ui()};
};

TEST_F(PadButtonsTest, TheFocusCanRestOnlyOnUncoveredInteractableButtonsThePadDoesNotPress) {
    std::vector<std::string> names;
    for (GameObject* object : pad.focusCandidates()) {
        names.push_back(object->name());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Left", "Play", "Right", "Top", "Far"}));
}

TEST_F(PadButtonsTest, TheDpadMovesTheFocusToTheNearestButtonInItsDirection) {
    struct Step {
        int dpad;
        const char* focus;
    };
    const Step steps[] = {
        {PadButton::DpadRight, "Play"},  // nothing focused: the button nearest the middle
        {PadButton::DpadRight, "Right"},
        {PadButton::DpadRight, "Right"},  // nothing further right: it stays
        {PadButton::DpadUp, "Far"},       // straight up beats nearer but off to the side
        {PadButton::DpadLeft, "Top"},
        {PadButton::DpadDown, "Play"},
        {PadButton::DpadDown, "Play"},  // below: one not interactable and one the pad presses
        {PadButton::DpadLeft, "Left"},
        {PadButton::DpadUp, "Top"},  // the covered one above is passed over
    };
    EXPECT_EQ(focused(), "(none)");
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        click(steps[i].dpad);
        EXPECT_EQ(focused(), steps[i].focus);
    }
}

TEST_F(PadButtonsTest, APressesTheFocusedButtonAsATapWould) {
    click(PadButton::A);
    EXPECT_EQ(calls(), std::vector<std::string>{}) << "nothing focused, nothing pressed";

    click(PadButton::DpadUp);
    ASSERT_EQ(focused(), "Play");
    game.frame({PadButtonEvent{PadButton::A, true}});
    EXPECT_TRUE(game.component<Button>("UI/Play").isPressed());
    EXPECT_EQ(calls(), std::vector<std::string>{});
    game.frame({PadButtonEvent{PadButton::A, false}});
    EXPECT_FALSE(game.component<Button>("UI/Play").isPressed());
    EXPECT_EQ(calls(), std::vector<std::string>{"Play"});

    // Down and up within one frame still clicks.
    game.frame({PadButtonEvent{PadButton::A, true}, PadButtonEvent{PadButton::A, false}});
    EXPECT_EQ(calls(), std::vector<std::string>{"Play"});
}

TEST_F(PadButtonsTest, AFocusedButtonThatIsHiddenLosesTheFocusAndItsOutline) {
    click(PadButton::DpadLeft);
    ASSERT_EQ(focused(), "Play");
    FillRecorder painter;
    game.ui().draw(game.engine().scene(), painter);
    // Play spans x 590..690, y 330..390; the outline lies 4 pixels outside it.
    const Color gold{1.0f, 0.85f, 0.2f, 1.0f};
    EXPECT_EQ(painter.fills,
              (std::vector<std::pair<ScreenRect, Color>>{{{586, 326, 108, 4}, gold},
                                                         {{586, 390, 108, 4}, gold},
                                                         {{586, 330, 4, 60}, gold},
                                                         {{690, 330, 4, 60}, gold}}));

    game.object("UI/Play").setActive(false);
    game.frame();
    EXPECT_EQ(focused(), "(none)");
    FillRecorder after;
    game.ui().draw(game.engine().scene(), after);
    EXPECT_TRUE(after.fills.empty());
}

TEST_F(PadButtonsTest, BoundControlsPressTheirButtonsAndKeysAndFeedTheirAxes) {
    // A trigger counts past the dead zone only.
    game.frame({PadAxisEvent{PadAxis::RightTrigger, 0.25f}});
    EXPECT_FALSE(accel().isPressed());
    game.frame({PadAxisEvent{PadAxis::RightTrigger, 0.5f}});
    EXPECT_TRUE(accel().isPressed());
    // A second control on the same button: the button stays held until both let go.
    game.frame({PadButtonEvent{PadButton::X, true}});
    game.frame({PadAxisEvent{PadAxis::RightTrigger, 0.1f}});
    EXPECT_TRUE(accel().isPressed());
    game.frame({PadButtonEvent{PadButton::X, false}});
    EXPECT_FALSE(accel().isPressed());
    EXPECT_EQ(calls(), std::vector<std::string>{"Accel"}) << "one press, one click";

    // A key the game reads: edges and all, while the control is held.
    game.frame({PadButtonEvent{PadButton::Y, true}});
    EXPECT_TRUE(game.input().getKeyDown(Key::Return));
    game.frame();
    EXPECT_TRUE(game.input().getKey(Key::Return));
    EXPECT_FALSE(game.input().getKeyDown(Key::Return));
    game.frame({PadButtonEvent{PadButton::Y, false}});
    EXPECT_TRUE(game.input().getKeyUp(Key::Return));
    EXPECT_FALSE(game.input().getKey(Key::Return));
    game.frame({PadAxisEvent{PadAxis::LeftY, 0.9f}});
    EXPECT_TRUE(game.input().getKeyDown(Key::Return)) << "a stick side presses a key too";
    game.frame({PadAxisEvent{PadAxis::LeftY, 0.0f}});
    EXPECT_TRUE(game.input().getKeyUp(Key::Return));

    // The stick feeds its named axis, as nothing inside the dead zone.
    struct Reading {
        float stick;
        float axis;
    };
    for (const Reading r : {Reading{0.8f, 0.8f}, Reading{-0.5f, -0.5f}, Reading{0.2f, 0.0f},
                            Reading{-1.0f, -1.0f}, Reading{0.0f, 0.0f}}) {
        SCOPED_TRACE(r.stick);
        game.frame({PadAxisEvent{PadAxis::LeftX, r.stick}});
        EXPECT_EQ(game.input().getAxis("Horizontal"), r.axis);
    }
}

TEST_F(PadButtonsTest, ASceneChangeLetsGoOfEverythingAndDropsTheFocus) {
    click(PadButton::DpadUp);
    ASSERT_EQ(focused(), "Play");
    game.frame({PadButtonEvent{PadButton::X, true}});
    ASSERT_TRUE(accel().isPressed());
    ASSERT_EQ(game.load(scene()), "");
    EXPECT_EQ(focused(), "(none)");
    game.frame();
    EXPECT_FALSE(accel().isPressed()) << "the new scene's button";
    game.frame({PadButtonEvent{PadButton::X, false}});
    EXPECT_EQ(calls(), std::vector<std::string>{}) << "a release after the change clicks nothing";
}

}  // namespace
}  // namespace cr
