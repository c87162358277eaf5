// The on-screen stick: a dragged finger sets the named axis, the keys still steer while it is
// free, and letting go, a second finger or hiding the stick behave.
#include <gtest/gtest.h>

#include "platform/input/KeyCode.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiTestKit.h"

namespace cr {
namespace {

using uitest::UiFixture;

// Canvas at half the reference size: the stick's 80 reference pixels are 40 on screen.
// Stick centre on screen: (100, 100).
constexpr const char* kScene = R"({"objects": [
  {"name": "UI", "components": [{"type": "Canvas", "referenceResolution": [2560, 1440]}],
   "children": [
    {"name": "Stick", "components": [
      {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "offset": [200, 200],
       "size": [240, 240]},
      {"type": "Image"},
      {"type": "Joystick", "range": 80, "knob": "#UI/Stick/Knob"}],
     "children": [{"name": "Knob", "components": [
       {"type": "UiRect", "size": [60, 60]}, {"type": "Image", "raycastTarget": false}]}]}]}]})";

class JoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ui.load(kScene), "");
        ui.frame();
        // The expected values below are distances from this centre. A fatal failure in SetUp keeps
        // the test body from running on a wrong layout.
        ASSERT_EQ(ui.centerOf("UI/Stick").x, 100);
        ASSERT_EQ(ui.centerOf("UI/Stick").y, 100);
    }
    float horizontal() { return ui.engine().get<Input>().getAxis("Horizontal"); }
    Joystick& stick() { return ui.component<Joystick>("UI/Stick"); }

    UiFixture ui;
};

// The offset counts from the stick's centre, not from where the finger came down, so the first
// touch at x 110 already gives (110 - 100) / 40 = 0.25.
TEST_F(JoystickTest, ADraggedFingerSetsTheAxisAsItsOffsetOverTheRangeClamped) {
    ui.touch(1, TouchPhase::Began, {110, 100});
    EXPECT_FLOAT_EQ(horizontal(), 0.25f) << "10 of 40 screen pixels to the right";
    struct Case {
        float x, y, expected;
    };
    // x 80 gives -20 / 40 = -0.5, while x 300 gives 5 and is cut to 1. The point (102, 60) is
    // slightly more than 40 pixels from the centre and still gives the full 0.05, so x is clamped
    // by itself and not to a circle.
    for (Case c : {Case{80, 130, -0.5f}, Case{102, 60, 0.05f}, Case{300, 100, 1}, Case{-50, 90, -1},
                   Case{100, 100, 0}}) {
        ui.touch(1, TouchPhase::Moved, {c.x, c.y});
        EXPECT_FLOAT_EQ(horizontal(), c.expected) << c.x;
    }
    ui.touch(1, TouchPhase::Moved, {120, 120});
    EXPECT_FLOAT_EQ(stick().value().y, 0.5f);
    // The knob's offset is in reference pixels: 20 on screen are 40 here.
    EXPECT_FLOAT_EQ(ui.component<UiRect>("UI/Stick/Knob").offset.x, 40) << "the knob follows";
    ui.touch(1, TouchPhase::Ended, {400, 400});
    EXPECT_EQ(horizontal(), 0) << "let go anywhere";
    EXPECT_EQ(ui.component<UiRect>("UI/Stick/Knob").offset.x, 0);
}

// The left key stays down throughout. With the stick fully right the axis reads 1, not the sum 0,
// and the key's -1 returns once the finger lifts.
TEST_F(JoystickTest, TheKeysStillFeedTheAxisWhileTheStickIsCentred) {
    ui.frame({KeyEvent{Key::Left, true}});
    EXPECT_EQ(ui.engine().get<Input>().getAxisRaw("Horizontal"), -1);
    ui.touch(1, TouchPhase::Began, {140, 100});
    EXPECT_EQ(ui.engine().get<Input>().getAxisRaw("Horizontal"), 1) << "a deflected stick wins";
    ui.touch(1, TouchPhase::Ended, {140, 100});
    EXPECT_EQ(ui.engine().get<Input>().getAxisRaw("Horizontal"), -1);
}

TEST_F(JoystickTest, ASecondFingerDoesNotTakeTheStickAndHidingItCentresIt) {
    ui.touch(1, TouchPhase::Began, {120, 100});
    ui.frame({TouchEvent{2, TouchPhase::Began, {90, 100}}});
    EXPECT_FLOAT_EQ(horizontal(), 0.5f);
    // Had the second finger taken over, the axis would read (60 - 100) / 40 = -1.
    ui.frame({TouchEvent{2, TouchPhase::Moved, {60, 100}}});
    EXPECT_FLOAT_EQ(horizontal(), 0.5f) << "only the finger that holds it drags it";
    // The first finger never lifts, so it is the hiding, noticed in the next frame, that must
    // release the stick.
    ui.object("UI/Stick").setActive(false);
    ui.frame();
    EXPECT_EQ(horizontal(), 0);
    EXPECT_FALSE(stick().held());
}

TEST_F(JoystickTest, TheMouseDragsTheStickToo) {
    // Pressing at the exact centre deflects nothing; the move to x 80 gives -20 / 40.
    ui.frame({PointerEvent{PointerAction::Down, 0, {100, 100}}});
    ui.frame({PointerEvent{PointerAction::Move, 0, {80, 100}}});
    EXPECT_FLOAT_EQ(horizontal(), -0.5f);
    ui.frame({PointerEvent{PointerAction::Up, 0, {80, 100}}});
    EXPECT_EQ(horizontal(), 0);
}

}  // namespace
}  // namespace cr
