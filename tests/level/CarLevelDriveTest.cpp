// The second test level played whole by its two recorded drives, one per control layout:
// every finger lands on a widget of the layout the stored mode shows, the car answers the
// steering, boost and brake, flies over the jump with its doors open, counts the checkpoints and
// reaches the finish, which is stored. Its traffic drives on its wheels and really stops.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/CarRayControl.h"
#include "level/CarLevelDrive.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Animator.h"
#include "state/GlobalVariable.h"
#include "vehicle/Car.h"
#include "vehicle/InputController.h"
#include "vehicle/MoveCarScript.h"

namespace cr {
namespace {

using testing::CarLevelDrive;
using testing::Layout;

// The drives' milestones, in frames from the level's start (both drives share them).
constexpr long kBoosting = 180;  // nitro held from frame 150 to 210
// One frame after the last braked one: the throttle is back at 1 by then, but the car has had no
// time to pick up speed.
constexpr long kBraked = 627;    // brake tapped from frame 620 to 626
// At 60 frames a second this is about 16.7 s, just beyond the 16.5 s allowed for the stored best
// time.
constexpr long kFinished = 1000;

// The name serves twice: as the layout's object under TouchControls and as the suffix of the
// generated test names.
const char* layoutName(Layout layout) {
    return layout == Layout::Joystick ? "JoyStickMode" : "ButtonMode";
}

class CarLevelDriveTest : public ::testing::TestWithParam<Layout> {
protected:
    // The drive's constructor stores the mode and begins the level, and a constructor can't return
    // an error, so the outcome is read from startError first. Frame 0 is then played before the
    // car is looked up. Every test therefore begins on a new level with only that frame behind it.
    void SetUp() override {
        drive = std::make_unique<CarLevelDrive>(GetParam());
        ASSERT_EQ(drive->startError, "");
        drive->runThrough(0);
        car = drive->kit.find("Car");
        ASSERT_NE(car, nullptr);
        control = car->getComponent<Car>();
    }
    InputController& input() { return *InputController::Static.get(); }

    std::unique_ptr<CarLevelDrive> drive;
    GameObject* car = nullptr;
    Car* control = nullptr;
};

TEST_P(CarLevelDriveTest, EveryFingerLandsOnTheShownLayout) {
    const std::string layout = std::string("TouchControls/") + layoutName(GetParam());
    EXPECT_TRUE(drive->kit.find(layout)->activeInHierarchy());
    // The timeline is only inspected here, not played: each landing point is tried against the
    // widgets as they stand after frame 0. Moved and Ended events are passed over because the
    // question is where a finger first comes down.
    for (const TimedEvent& e : drive->timeline) {
        const auto* touch = std::get_if<TouchEvent>(&e.event);
        ASSERT_NE(touch, nullptr) << "touches only";
        if (touch->phase != TouchPhase::Began) {
            continue;
        }
        GameObject* receiver = drive->kit.ui.receiverAt(touch->position);
        ASSERT_NE(receiver, nullptr) << "frame " << e.frame;
        // The widget hit must be a direct child of the shown layout; one nested deeper, or one of
        // the other layout, fails.
        EXPECT_EQ(receiver->parent()->path(), layout) << "frame " << e.frame;
    }
}

TEST_P(CarLevelDriveTest, TheCarAnswersSteeringBoostAndBrake) {
    float leftSeen = 0;
    float rightSeen = 0;
    // runThrough takes a frame number counted from the level's start, not a number of frames to
    // add. Stepping one frame at a time and keeping the extremes finds both full locks without
    // fixing the frame on which each occurs. The loop ends at frame 109, where the axis must be
    // back at 0.
    for (long f = 58; f < 110; ++f) {
        drive->runThrough(f);
        leftSeen = std::min(leftSeen, input().HorizontalAxis);
        rightSeen = std::max(rightSeen, input().HorizontalAxis);
    }
    EXPECT_EQ(leftSeen, -1);
    EXPECT_EQ(rightSeen, 1);
    EXPECT_EQ(input().HorizontalAxis, 0) << "straight again once the finger is off";
    EXPECT_NEAR(car->transform().position().x, 0, 1.5f) << "still on the road";

    drive->runThrough(kBoosting);
    EXPECT_TRUE(input().isbooster);
    EXPECT_EQ(control->boostervalue, 2);
    EXPECT_LT(Ace_IngameUiControl::Static->nitrousEnergy, 1.0f);
    // Five frames after the nitro is let go at 210.
    drive->runThrough(215);
    EXPECT_FALSE(input().isbooster);

    // The last frame before the brake goes down. From here to frame 627 are eight frames, about
    // 0.13 s, in which the speed must fall from above 12 to below 1.5.
    drive->runThrough(619);
    const float fast = control->forwardSpeed();
    EXPECT_GT(fast, 12);
    drive->runThrough(kBraked);
    EXPECT_LT(control->forwardSpeed(), 1.5f) << "braking from forward motion stops the car";
    EXPECT_EQ(input().VerticalAxis, 1) << "and the throttle comes back with the finger off";
}

TEST_P(CarLevelDriveTest, TheJumpOpensTheDoorsAndTheCheckpointsCount) {
    Animator& doors = *drive->kit.find("Car/Doors")->getComponent<Animator>();
    bool opened = false;
    for (long f = 300; f < 560; f += 2) {
        drive->runThrough(f);
        // The flag latches: the doors close again after landing, so their state at the end of the
        // loop would not show that they had opened.
        opened = opened || doors.getBool("doorState");
    }
    EXPECT_TRUE(opened) << "airborne off the ramp";
    EXPECT_EQ(Car::checkPointCount, 2);
    drive->runThrough(700);
    EXPECT_FALSE(doors.getBool("doorState")) << "closed again on the road";
}

TEST_P(CarLevelDriveTest, TheFinishIsReachedAndStored) {
    SettingsStore& store = drive->kit.store;
    // A known starting sum makes the gain measurable: ending above 230 means the finish added more
    // than 130 to these 100 coins.
    writeSetting(store, keys::TotalCoins, 100);
    drive->runThrough(kFinished);
    EXPECT_EQ(Car::checkPointCount, 3);
    EXPECT_FALSE(control->enabled()) << "the car's work ended at the finish wall";
    for (const auto& wheel : control->wheelColliders) {
        // The brakes are read from the wheels themselves because the disabled component no longer
        // tells whether the car is being held.
        EXPECT_EQ(wheel->brakeTorque, 10 * control->brakeForce);
    }
    EXPECT_TRUE(Ace_IngameUiControl::Static->doOnce);
    EXPECT_TRUE(drive->kit.find("Canvas/FinishPanel")->activeInHierarchy());
    EXPECT_EQ(Ace_IngameUiControl::Static->chancesCount, 5) << "a clean run";
    EXPECT_EQ(readSetting(store, keys::Unlock), testing::shippedIndexOf("CarLevel") + 1)
        << "the scene after the car level's own";
    EXPECT_EQ(readSetting(store, keys::levelFinished("CarLevel")), 1);
    const float best = readSetting(store, keys::bestTime("CarLevel"));
    EXPECT_GT(best, 12.0f);
    EXPECT_LT(best, 16.5f);
    EXPECT_GT(readSetting(store, keys::TotalCoins), 100 + 130);
    // The finish writes several settings; the control mode stored by the drive's constructor must
    // come through unchanged.
    EXPECT_EQ(readSetting(store, keys::selectionMode), static_cast<int>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, CarLevelDriveTest,
                         ::testing::Values(Layout::Joystick, Layout::Buttons),
                         [](const auto& info) { return std::string(layoutName(info.param)); });

// A plain test, run once with the button layout, as it reads only the truck and never the player's
// controls.
TEST(CarLevelTraffic, TrafficDrivesItsLoopOnItsWheelsAndStopsWhenHeld) {
    CarLevelDrive drive(Layout::Buttons);
    ASSERT_EQ(drive.startError, "");
    GameObject& truck = *drive.kit.find("Traffic/TrafficCar1");
    RigidBody& body = *truck.getComponent<RigidBody>();
    MoveCarScript& mover = *truck.getComponent<MoveCarScript>();
    const Vec3 start = truck.transform().position();
    drive.runThrough(840);  // 14 s
    EXPECT_GT(distance(truck.transform().position(), start), 60) << "round the corner";
    EXPECT_GT(mover.currentPath, 1);
    // The expected pace is a fifth of the mover's speed value: a value of 50, for example, would
    // ask for 10, give or take 1.5.
    EXPECT_NEAR(body.velocity().length(), mover.speed / 5, 1.5f);
    mover.isMove = false;
    // 120 frames, so two seconds to come to rest; the restart below gets the same time.
    drive.runThrough(960);
    EXPECT_LT(body.velocity().length(), 0.2f) << "braked to a stand";
    // Taken only after the stop, so the distance checked at the end belongs to the restart alone
    // and not to the braking.
    const Vec3 held = truck.transform().position();
    mover.isMove = true;
    drive.runThrough(1080);
    EXPECT_GT(distance(truck.transform().position(), held), 5) << "and on again";
}

}  // namespace
}  // namespace cr
