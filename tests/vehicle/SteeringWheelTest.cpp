/*
 * Drives the on-screen steering wheel with touch events and checks its geometry, its angle, its
 * spring back to straight and the quad it draws. WheelRig fixes the screen and the frame length,
 * and its helpers turn a clockwise angle around the wheel's centre into a touch and run one frame
 * with it. A test runs a plain frame first, because the wheel takes its geometry and straightens
 * its angle then, and after that grabs, moves and releases. The angle is a static of the
 * component, so rigs that exist side by side share it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "support/ComponentKit.h"
#include "vehicle/SteeringControllerScript.h"

namespace cr::testing {
namespace {

using Wheel = SteeringControllerScript;

// A 1000×500 screen: the wheel is 300 px wide at (10, 200) from the top left, 279 px high,
// so its centre is (160, 160.5) in touch space.
class WheelRig : public ComponentKit {
public:
    // The wheel member is initialized before this body runs, yet the screen size set here still
    // counts, because the geometry is taken in the first frame. The 50 left in the static angle
    // must be gone after that frame.
    WheelRig() {
        frameSeconds = 1.0f / 64;  // 200 degrees per second = 3.125 a frame
        app.setScreenSize({1000, 500});
        Wheel::steeringWheelsteerAngle = 50;  // left over from another level
    }

    // A point `radius` px from the centre, `clockwise` degrees round from straight up.
    static Vec2 around(float clockwise, float radius = 100) {
        // Sine goes to x and cosine to y because the angle is measured from straight up: 90
        // degrees at radius 100 is (260, 160.5), to the right of the centre.
        return {160 + radius * std::sin(clockwise * kDegToRad),
                160.5f + radius * std::cos(clockwise * kDegToRad)};
    }
    static InputEvent finger(int id, TouchPhase phase, Vec2 at) {
        return TouchEvent{id, phase, at};
    }
    void grab(Vec2 at, int id = 0) { frame({finger(id, TouchPhase::Began, at)}); }
    void move(Vec2 at, int id = 0) { frame({finger(id, TouchPhase::Moved, at)}); }
    void release(Vec2 at, int id = 0) { frame({finger(id, TouchPhase::Ended, at)}); }
    float angle() const { return Wheel::steeringWheelsteerAngle; }

    Wheel& wheel = make("Wheel").addComponent<Wheel>();
};

class SteeringWheelTest : public ::testing::Test, public WheelRig {};

TEST_F(SteeringWheelTest, TheGeometryFollowsTheScreenAtStartAndTheAngleStartsStraight) {
    frame();
    EXPECT_EQ(wheel._steeringWheelGuiScale, 300);
    EXPECT_EQ(wheel.steeringWheelTextureRect, (GuiRect{10, 200, 300, 279}));
    EXPECT_EQ(wheel.steeringWheelWheelCenter, (Vec2{160, 160.5f}));
    EXPECT_EQ(angle(), 0);
    EXPECT_TRUE(wheel.isTranparent);
    app.setScreenSize({2000, 1000});
    frame();
    EXPECT_EQ(wheel.steeringWheelTextureRect, (GuiRect{10, 200, 300, 279})) << "taken once";
}

// A level can keep the wheel clear of the driving buttons below it: capped by the height and
// raised off the bottom edge, on the 1000x500 screen.
TEST(SteeringWheelRoom, TheSceneCanCapTheWheelAndLiftItOffTheBottom) {
    struct Case {
        const char* name;
        float maxHeight, bottom;
        GuiRect rect;
        Vec2 centre;
    };
    // The cap is a share of the screen height: 0.4 x 500 makes the wheel 200 px wide, and 186 high
    // in the same proportion as 279 to 300. The lift is a share too: 0.3 x 500 leaves 150 px
    // below, so the top is at 500 - 150 - 279 = 71. Touch space counts from the bottom, so that
    // centre is at 500 - (71 + 139.5) = 289.5.
    const Case cases[] = {
        {"as it is", 0, 0, {10, 200, 300, 279}, {160, 160.5f}},
        {"capped", 0.4f, 0, {10, 200, 200, 186}, {110, 207}},
        {"lifted", 0, 0.3f, {10, 71, 300, 279}, {160, 289.5f}},
        {"capped and lifted", 0.4f, 0.3f, {10, 164, 200, 186}, {110, 243}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelRig t;
        t.wheel.steeringWheelMaxHeight = c.maxHeight;
        t.wheel.steeringWheelBottom = c.bottom;
        t.frame();
        EXPECT_EQ(t.wheel.steeringWheelTextureRect, c.rect);
        EXPECT_EQ(t.wheel.steeringWheelWheelCenter, c.centre);
    }
}

TEST_F(SteeringWheelTest, CirclingClockwiseLowersTheAngleAndAnticlockwiseRaisesIt) {
    struct Case {
        const char* name;
        std::vector<float> path;  // clockwise degrees from up; the first grabs
        float expected;
    };
    // The movements between successive points add up with the sign turned round: 10 to 100 gives
    // -90, then 100 to 40 gives +60, which leaves -30.
    const Case cases[] = {
        {"a quarter clockwise on the right", {0.5f, 90}, -89.5f},
        {"a quarter anticlockwise on the left", {-0.5f, -90}, 89.5f},
        {"right, then back", {10, 100, 40}, -30},
        {"left, then back", {-10, -100, -40}, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelRig t;
        t.frame();
        t.grab(around(c.path[0]));
        ASSERT_TRUE(t.wheel.steeringWheelIsTouching);
        EXPECT_TRUE(t.wheel.isTranparent) << "faint until the first frame it is held";
        for (std::size_t i = 1; i < c.path.size(); ++i) {
            t.move(around(c.path[i]));
            EXPECT_FALSE(t.wheel.isTranparent);
        }
        EXPECT_NEAR(t.angle(), c.expected, 1e-3f);
    }
}

TEST_F(SteeringWheelTest, TheAngleNeverPassesHalfATurnHoweverManyTurnsTheFingerMakes) {
    for (float direction : {1.0f, -1.0f}) {
        WheelRig t;
        t.frame();
        t.grab(around(direction * 15));
        float lowest = 0, highest = 0;
        // The sixth step reaches the limit of 180 and the other thirty must leave it there. The
        // finger passes straight up and straight down several times on the way, so the extremes
        // are recorded at every step to catch a jump that the final angle would not show.
        for (int step = 1; step <= 36; ++step) {  // three turns in 30-degree steps
            t.move(around(direction * (15 + 30.0f * step)));
            lowest = std::min(lowest, t.angle());
            highest = std::max(highest, t.angle());
        }
        EXPECT_GE(lowest, -180);
        EXPECT_LE(highest, 180);
        EXPECT_EQ(t.angle(), direction > 0 ? -180.0f : 180.0f) << direction;
    }
}

TEST_F(SteeringWheelTest, AFingerNearTheCentreLeavesTheAngleButNotTheReferenceAngle) {
    frame();
    grab(around(0.5f));
    move(around(90));
    ASSERT_NEAR(angle(), -89.5f, 1e-3f);
    move(around(45, 19));  // within 20 px
    EXPECT_NEAR(angle(), -89.5f, 1e-3f);
    move(around(160, 10));
    EXPECT_NEAR(angle(), -89.5f, 1e-3f);
    // The reference followed the finger in there: only 160 → 170 counts now.
    move(around(170));
    // Had the reference stayed at 90, where the finger last turned the wheel, this move would have
    // counted 80 degrees and ended at -169.5.
    EXPECT_NEAR(angle(), -99.5f, 1e-3f);
}

TEST_F(SteeringWheelTest, OnlyATouchThatBeginsOnTheWheelGrabsIt) {
    frame();
    grab({600, 300}, 3);  // on the right of the screen
    move(around(90), 3);  // slides onto the wheel
    move(around(170), 3);
    EXPECT_FALSE(wheel.steeringWheelIsTouching);
    EXPECT_EQ(angle(), 0);
    // The rectangle is half open: its left edge grabs, its right edge does not.
    grab({10, 250}, 4);
    EXPECT_TRUE(wheel.steeringWheelIsTouching);
    EXPECT_EQ(wheel.touchId, 4);
    // A second rig is needed because the first wheel is already held by finger 4. Its touch at x =
    // 310 is exactly 10 + 300, the first position outside the rectangle.
    WheelRig other;
    other.frame();
    other.grab({310, 250});
    EXPECT_FALSE(other.wheel.steeringWheelIsTouching);
}

TEST_F(SteeringWheelTest, OfTwoTouchesBeginningOnTheWheelTheLastOneWinsAndOnlyItTurnsIt) {
    frame();
    frame(
        {finger(1, TouchPhase::Began, around(0.5f)), finger(2, TouchPhase::Began, around(-0.5f))});
    EXPECT_EQ(wheel.touchId, 2);
    // The fingers circle in opposite directions, so the sign shows which one was followed: finger
    // 1 would have given -89.5.
    frame({finger(1, TouchPhase::Moved, around(90)), finger(2, TouchPhase::Moved, around(-90))});
    EXPECT_NEAR(angle(), 89.5f, 1e-3f);
}

TEST_F(SteeringWheelTest, AReleasedWheelSpringsBackAt200DegreesASecondWithoutOvershoot) {
    frame();
    grab(around(0.5f));
    move(around(30.5f));
    release(around(90.5f));  // the last movement still counts
    EXPECT_FALSE(wheel.steeringWheelIsTouching);
    EXPECT_NEAR(angle(), -90, 1e-3f);
    EXPECT_FALSE(wheel.isTranparent);
    // Set to exactly -90 to drop the rounding from the sines and cosines. Steps of 3.125 are exact
    // in binary, so the results below can be compared for equality.
    Wheel::steeringWheelsteerAngle = -90;
    frames(28);  // 28 × 3.125 = 87.5 degrees in 0.4375 s
    EXPECT_EQ(angle(), -2.5f);
    frame();  // 0.453 s: the last step is shorter than 3.125 and ends on 0
    EXPECT_EQ(angle(), 0);
    frames(5);
    EXPECT_EQ(angle(), 0);
    EXPECT_TRUE(wheel.isTranparent);

    wheel.steeringWheelResetPosspeed = 320;  // 5 degrees a frame
    Wheel::steeringWheelsteerAngle = 12;
    // From 12 the angle goes to 7 and then 2; the next full step would pass 0, so it is cut short.
    frames(2);
    EXPECT_EQ(angle(), 2);
    frame();
    EXPECT_EQ(angle(), 0);
}

TEST_F(SteeringWheelTest, ItIsDrawnFaintWhileFreeAndTurnedWithItsAngle) {
    wheel.steeringWheelTexture = "ui/wheel.png";
    frame();
    ASSERT_EQ(gui.quads().size(), 1u);
    // This reference is used up before the next frame, which replaces the list of quads.
    const QuadDraw& still = gui.quads()[0];
    EXPECT_EQ(still.texture, "ui/wheel.png");
    EXPECT_EQ(still.color, (Color{1, 1, 1, 80.0f / 255}));
    // The texture's top left in painter pixels (origin bottom left): the rect's top left.
    EXPECT_FLOAT_EQ(still.corners[0].x, 10);
    EXPECT_FLOAT_EQ(still.corners[0].y, 300);

    grab(around(0.5f));
    move(around(1.0f));
    ASSERT_EQ(gui.quads().size(), 1u);
    EXPECT_EQ(gui.quads()[0].color, (Color{1, 1, 1, 180.0f / 255})) << "held";
    EXPECT_EQ(gui.color, (Color{1, 1, 1, 180.0f / 255})) << "for the rest of the pass";
    release(around(1.0f));

    struct Case {
        const char* name;
        float angle;
        Vec2 pivot;
        Vec2 topLeft;  // where the texture's top left corner lands
    };
    // Worked from the centre (160, 160.5), with the corner at (-150, 139.5) from it. A quarter
    // left makes that (-139.5, -150), which lands on (20.5, 10.5). The shifted pivot moves the
    // centre to x = 170, so half a turn takes (-160, 139.5) to (160, -139.5) and the corner to
    // (330, 21).
    const Case cases[] = {
        // Turned left a quarter: the wheel's top swings to the left.
        {"a quarter left", 90, {0, 0}, {20.5f, 10.5f}},
        {"a quarter right", -90, {0, 0}, {299.5f, 310.5f}},
        {"half a turn about a shifted pivot", 180, {10, 0}, {330, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wheel.steeringWheelPivotPos = c.pivot;
        // The wheel is free here, so at its normal speed it would spring back by 3.125 degrees in
        // the very frame that is measured.
        wheel.steeringWheelResetPosspeed = 0;  // hold the angle still
        Wheel::steeringWheelsteerAngle = c.angle;
        frame();
        ASSERT_EQ(gui.quads().size(), 1u);
        EXPECT_NEAR(gui.quads()[0].corners[0].x, c.topLeft.x, 1e-3f);
        EXPECT_NEAR(gui.quads()[0].corners[0].y, c.topLeft.y, 1e-3f);
    }
}

TEST_F(SteeringWheelTest, HiddenWhenPausedFailedFinishedOrInPedalModeButStillHandled) {
    struct Case {
        const char* name;
        bool* flag;
        const char* controller;
    };
    const Case cases[] = {{"paused", &GlobalVariable::gamePause, nullptr},
                          {"failed", &GlobalVariable::levelFailed, nullptr},
                          {"finished", &GlobalVariable::levelComp, nullptr},
                          {"pedal mode", nullptr, "accel"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WheelRig t;
        t.frame();
        EXPECT_EQ(t.gui.quads().size(), 1u);
        if (c.flag != nullptr) {
            *c.flag = true;
        }
        if (c.controller != nullptr) {
            writeSetting(t.store, keys::controller, std::string(c.controller));
        }
        // The flag or setting changed after the first frame had drawn the wheel, so this frame
        // shows both effects at once: nothing is drawn, but the touch still takes hold, as the
        // move after it proves.
        t.grab(around(0.5f));
        EXPECT_TRUE(t.gui.quads().empty());
        EXPECT_EQ(t.gui.color, (Color{1, 1, 1, 80.0f / 255})) << "the colour is still set";
        t.move(around(90.5f));
        EXPECT_NEAR(t.angle(), -90, 1e-3f);
        EXPECT_TRUE(t.gui.quads().empty());
        t.release(around(90.5f));
        const float released = t.angle();
        t.frame();
        EXPECT_NEAR(t.angle(), released + 3.125f, 1e-4f) << "springing back";
        // The flags are class-wide and would reach beyond this rig if left set. The pedal setting
        // needs no clearing, since it was written to the rig's own store.
        GlobalVariable::reset();
    }
    writeSetting(store, keys::controller, std::string("steer"));
    frame();
    EXPECT_EQ(gui.quads().size(), 1u);
}

}  // namespace
}  // namespace cr::testing
