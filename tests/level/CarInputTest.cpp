// The button and stick input of the second test level: its named buttons through the real
// widgets, the keys in their order, the stick's full-lock rule and the stored control mode.
#include <gtest/gtest.h>

#include "gameplay/Ace_IngameUiControl.h"
#include "level/LevelTestKit.h"
#include "platform/input/KeyCode.h"
#include "platform/ui/Joystick.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "vehicle/InputController.h"
#include "vehicle/OnpointerDown.h"

namespace cr {
namespace {

// Each test stores a control mode, starts the car level in a LevelTestKit and feeds it input as
// widget presses, key events, touches or direct calls on the controller. The results are read back
// from InputController, which is looked up through its static handle at each use. The mode has to
// be in the store before the level starts, which is the order start() keeps. Steering and throttle
// are read after a further kit.frame(), whereas the boost flag is read straight after the press or
// release.
class CarInputTest : public ::testing::Test {
protected:
    // The assertions here are fatal only to this helper: a failed one returns from start(), and
    // the calling test goes on to its next line.
    void start(int mode) {
        writeSetting(kit.store, keys::selectionMode, mode);
        ASSERT_EQ(kit.start("CarLevel"), "");
        kit.frame();
        ASSERT_NE(InputController::Static.get(), nullptr);
    }
    InputController& input() { return *InputController::Static.get(); }
    bool shown(const char* path) { return kit.find(path)->activeSelf(); }
    void key(int code, bool down) { kit.send(KeyEvent{code, down}); }
    // Holds or lifts a button of the layout on screen, as a finger would.
    void hold(const std::string& path) { ASSERT_TRUE(kit.ui.pointerDown(path)) << path; }
    void lift(const std::string& path) { ASSERT_TRUE(kit.ui.pointerUp(path)) << path; }

    testing::LevelTestKit kit;
};

TEST_F(CarInputTest, TheStoredModeChoosesTheLayoutAndOtherValuesChangeNothing) {
    struct Case {
        int mode;
        bool stick, buttons, stickMode;
    };
    for (Case c : {Case{1, true, false, true}, Case{2, false, true, false},
                   Case{0, false, false, false}, Case{3, false, false, false}}) {
        // A kit per case keeps the store and scene of one mode out of the next; the fixture's own
        // kit is never started in this test.
        testing::LevelTestKit fresh;
        writeSetting(fresh.store, keys::selectionMode, c.mode);
        ASSERT_EQ(fresh.start("CarLevel"), "");
        fresh.frame();
        EXPECT_EQ(fresh.find("TouchControls/JoyStickMode")->activeSelf(), c.stick) << c.mode;
        EXPECT_EQ(fresh.find("TouchControls/ButtonMode")->activeSelf(), c.buttons) << c.mode;
        EXPECT_EQ(InputController::Static->isJoyStickMode, c.stickMode) << c.mode;
    }
}

TEST_F(CarInputTest, TheButtonsSteerBrakeAndTheCarDrivesForwardsByItself) {
    start(2);
    // With nothing held the throttle already rests at 1; the brake turns it to -1 and lifting the
    // brake brings the 1 back.
    EXPECT_EQ(input().VerticalAxis, 1);
    hold("TouchControls/ButtonMode/Left");
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, -1);
    lift("TouchControls/ButtonMode/Left");
    // No frame runs between lifting Left and pressing Right, so the next frame has to take both
    // changes together and go from -1 straight to 1.
    hold("TouchControls/ButtonMode/Right");
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, 1);
    lift("TouchControls/ButtonMode/Right");
    hold("TouchControls/ButtonMode/Brake");
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, 0);
    EXPECT_EQ(input().VerticalAxis, -1);
    lift("TouchControls/ButtonMode/Brake");
    kit.frame();
    EXPECT_EQ(input().VerticalAxis, 1);
}

TEST_F(CarInputTest, TheBoostStartsOnlyAbove0Point2) {
    start(2);
    Ace_IngameUiControl& ui = *Ace_IngameUiControl::Static.get();
    // The limit itself must be refused: 0.2 and 0.1 leave the boost off while 0.21 starts it,
    // which pins a strict comparison.
    for (float energy : {0.2f, 0.1f}) {
        ui.nitrousEnergy = energy;
        input().onButtonDown("Booster");
        EXPECT_FALSE(input().isbooster) << energy;
        input().onButtonUp("Booster");
    }
    ui.nitrousEnergy = 0.21f;
    hold("TouchControls/ButtonMode/Booster");
    EXPECT_TRUE(input().isbooster);
    lift("TouchControls/ButtonMode/Booster");
    EXPECT_FALSE(input().isbooster);
}

TEST_F(CarInputTest, KeysFollowTheirOrderWithinAFrame) {
    start(2);
    struct Case {
        std::vector<std::pair<int, bool>> keys;
        float expected;
    };
    // The rows share one running level with no reset, so each starts from the keys and axis the
    // row before left behind. Row eight, for example, begins with Left still down and the axis at
    // -1. Moving or dropping a row changes what the later ones test.
    const Case cases[] = {
        {{{Key::Left, true}}, -1},
        {{{Key::Left, false}}, 0},
        {{{Key::D, true}}, 1},
        {{{Key::D, false}}, 0},
        {{{Key::A, true}, {Key::Right, true}}, 1},  // Left pressed and Right pressed: Right
        {{{Key::A, false}, {Key::Right, false}}, 0},
        {{{Key::Left, true}}, -1},
        {{{Key::Right, true}, {Key::Left, false}}, 1},  // the right press is tested last
        {{{Key::Left, true}, {Key::Right, false}}, 0},  // and the right release after the left
    };
    for (const Case& c : cases) {
        for (auto [code, down] : c.keys) {
            key(code, down);
        }
        // One frame for the whole row, so its keys compete within that frame; a frame per key
        // would test their arrival order instead.
        kit.frame();
        EXPECT_EQ(input().HorizontalAxis, c.expected) << c.keys.front().first;
    }
}

TEST_F(CarInputTest, TheStickSteersAtFullLockAndOutvotesTheButtons) {
    start(1);
    const Vec2 centre = kit.ui.rectOf(*kit.find("TouchControls/JoyStickMode/Stick")).center();
    // Offsets are measured in the stick's own range, so the fractions below hold whatever size the
    // layout gives it.
    const float range =
        kit.find("TouchControls/JoyStickMode/Stick")->getComponent<Joystick>()->range;
    kit.send(TouchEvent{1, TouchPhase::Began, centre});
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, 0);
    kit.send(TouchEvent{1, TouchPhase::Moved, {centre.x + 0.05f * range, centre.y}});
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, 1) << "0.05 to the right is full lock";
    EXPECT_EQ(input().TargetHorizontal, 1);
    // Left on its own would steer to -1, but the finger still rests 0.05 to the right.
    input().onButtonDown("Left");
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, 1) << "the stick's reading replaces the target";
    // The same finger, id 1, crosses to 0.3 of the range on the left; being 20 higher as well must
    // not weaken the full lock.
    kit.send(TouchEvent{1, TouchPhase::Moved, {centre.x - 0.3f * range, centre.y + 20}});
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, -1);
    kit.send(TouchEvent{1, TouchPhase::Ended, {centre.x - 0.3f * range, centre.y}});
    kit.frame();
    kit.frame();
    EXPECT_EQ(input().HorizontalAxis, 0);
}

TEST_F(CarInputTest, ExitLoadsTheFirstSceneAndAnEndedLevelStopsListening) {
    start(2);
    // The events are static and so outlive a scene. Seeing them filled first proves that the empty
    // lists at the end come from leaving them, not from never having joined.
    EXPECT_FALSE(OnpointerDown::buttonDown.empty());
    hold("TouchControls/ButtonMode/Exit");
    kit.frames(2);
    EXPECT_EQ(kit.scenes.currentName(), "Splash");
    EXPECT_TRUE(OnpointerDown::buttonDown.empty()) << "the level's controller left the events";
    EXPECT_TRUE(OnpointerDown::buttonUp.empty());
}

}  // namespace
}  // namespace cr
