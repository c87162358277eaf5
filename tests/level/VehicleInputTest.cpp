/*
 * Drives a vehicle's input component through a small JSON scene and checks what reaches its
 * controller, its rigid body and the level's counters. Button flags and keys go in, and one fixed
 * update turns them into steer, throttle, brake and handbrake. Contacts and messages start a
 * recovery that holds the car at a checkpoint and lets it go 0.1 s later. Some tests call that
 * update directly, so no engine time passes, while others run whole frames because they need
 * physics, key events or the delayed release. The button flags and checkpoint index are shared by
 * the whole class, so the fixture clears them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "level/LevelTestKit.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"

namespace cr {
namespace {

// A car on flat ground with three recovery points (the last under a turned parent), and the
// level's screen and controller parked on an inactive object so that only this component runs.
constexpr const char* kScene = R"({"objects": [
  {"name": "Terrain", "position": [-100, 0, -100], "components": [
    {"type": "TerrainCollider", "columns": 2, "rows": 2, "heights": [0, 0, 0, 0],
     "size": [200, 1, 200]}]},
  {"name": "Car", "position": [0, 0.3, 0], "components": [
    {"type": "RigidBody", "mass": 1200, "centerOfMass": [0, 0.3, 0]},
    {"type": "VehicleController"},
    {"type": "VehicleStandardInput"}],
   "children": [
    {"name": "Body", "tag": "Player", "components": [
      {"type": "BoxCollider", "size": [1.8, 0.6, 4.2], "center": [0, 0.55, 0]}]},
    {"name": "FL", "position": [-0.8, 0.3, 1.35], "components": [{"type": "WheelCollider"}]},
    {"name": "FR", "position": [0.8, 0.3, 1.35], "components": [{"type": "WheelCollider"}]},
    {"name": "RL", "position": [-0.8, 0.3, -1.35], "components": [{"type": "WheelCollider"}]},
    {"name": "RR", "position": [0.8, 0.3, -1.35], "components": [{"type": "WheelCollider"}]}]},
  {"name": "Points", "children": [
    {"name": "p0", "position": [0, 1, 20]},
    {"name": "p1", "position": [10, 1, 20], "rotation": [0, 45, 0]},
    {"name": "Turned", "position": [-20, 0, 0], "rotation": [0, 90, 0], "children": [
      {"name": "p2", "position": [0, 1, 10], "rotation": [0, 30, 0]}]}]},
  {"name": "Parked", "active": false, "components": [
    {"type": "Ace_IngameUiControl", "chancesCount": 5},
    {"type": "GameController", "checkPoints": ["#Points/p0", "#Points/p1", "#Points/Turned/p2"]}]}
]})";

class VehicleInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetButtons();
        // The scene is built from text and handed to the engine before anything is looked up. A
        // fatal assertion here ends the set-up, and GoogleTest then skips the test body, so no
        // test runs on a missing scene.
        SceneLoadResult loaded =
            kit.loader.loadText(kit.engine, kScene, "vehicle_input.json", "VehicleInput", -1);
        ASSERT_TRUE(loaded.scene) << loaded.error;
        kit.engine.setScene(std::move(loaded.scene));
        GameObject* parked = nullptr;
        // Walks the scene's roots directly, since this also reaches inactive objects.
        for (GameObject* root : kit.scene().roots()) {
            if (root->name() == "Parked") {
                parked = root;  // inactive, so not found by name
            }
        }
        ASSERT_NE(parked, nullptr);
        ui = parked->getComponent<Ace_IngameUiControl>();
        game = parked->getComponent<GameController>();
        // These hooks are set before the first frame runs below, so the vehicle never ticks
        // without a screen and a route to report to.
        Ace_IngameUiControl::Static.reset(ui);
        GameController::Static.reset(game);
        // Parked, so never started: the vehicle's way to them is set by hand as well.
        LevelHud::current.reset(ui);
        LevelRoute::current.reset(game);
        car = kit.find("Car");
        input = car->getComponent<VehicleStandardInput>();
        controller = car->getComponent<VehicleController>();
        body = car->getComponent<RigidBody>();
        // The tests that compare heights or need a car at rest rely on this second having passed.
        kit.runSeconds(1);  // settle on the wheels
    }
    void TearDown() override { resetButtons(); }

    // The button flags are class-wide: every test starts and ends with them released.
    static void resetButtons() {
        // The handbrake flag is not cleared here because it is a field of the component, which
        // each test gets anew with its scene.
        VehicleStandardInput::isLeft = false;
        VehicleStandardInput::isRigh = false;
        VehicleStandardInput::speed = false;
        VehicleStandardInput::reverseSp = false;
        VehicleStandardInput::checkPointCount = 0;
    }
    // One physics step's work of the component, as the engine runs it.
    void step() { input->fixedUpdate(); }
    // Builds the least a contact handler needs: a new object carrying the name, with no collider
    // and the rest of the collision left at its defaults. Handlers are then called by hand, so the
    // car need not touch anything.
    Collision contactWith(const std::string& name) {
        GameObject& other = kit.scene().createObject(name);
        Collision collision;
        collision.gameObject = &other;
        return collision;
    }

    // The raw pointers below lead into the scene this kit runs, so they hold only while that scene
    // is loaded.
    testing::LevelTestKit kit;
    GameObject* car = nullptr;
    VehicleStandardInput* input = nullptr;
    VehicleController* controller = nullptr;
    RigidBody* body = nullptr;
    Ace_IngameUiControl* ui = nullptr;
    GameController* game = nullptr;
};

TEST_F(VehicleInputTest, SteeringEasesInSnapsBackAndRestartsFromStraightOnAChangeOfSide) {
    using V = VehicleStandardInput;
    // Rows are not independent: each one starts from the steer the row before it left.
    struct Step {
        bool left, right;
        float steer;
    };
    // 20 % of the remaining way per 0.02 s step; the clamp drops the other side's sign.
    const std::vector<Step> steps = {
        {true, false, -0.2f},   {true, false, -0.36f}, {true, false, -0.488f},
        {true, true, -0.5904f},  // left is tested first
        {false, true, 0.0f},    {false, true, 0.2f},   {false, true, 0.36f},
        {false, false, 0.0f},   {false, true, 0.2f},
    };
    // Worked through: from -0.2 the way left to -1 is 0.8, and 20 % of it gives -0.36. On the
    // change of side, -0.5904 moves 20 % towards 1 and would reach about -0.272, but the clamp to
    // the right-hand side makes it 0, so the next step gives 0.2. Releasing both buttons gives 0
    // at once, without easing.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        V::isLeft = steps[i].left;
        V::isRigh = steps[i].right;
        step();
        EXPECT_NEAR(input->steerInput, steps[i].steer, 1e-5f) << "step " << i;
        // The controller must receive the eased value in the same step, not the raw button state.
        EXPECT_FLOAT_EQ(controller->steer(), input->steerInput) << "step " << i;
    }
}

TEST_F(VehicleInputTest, ButtonHandlersSetAndClearTheirFlags) {
    using V = VehicleStandardInput;
    // The check takes the component as an argument so that the class-wide flags and the per-object
    // handbrake flag can be read through one signature.
    struct Handler {
        const char* down;
        const char* up;
        bool (*held)(const VehicleStandardInput&);
    };
    const std::vector<Handler> handlers = {
        {"leftPointerDown", "leftPointerUp", [](const V&) { return V::isLeft; }},
        {"rightPointerDown", "rightPointerUp", [](const V&) { return V::isRigh; }},
        {"speedPointerDown", "speedPointerUp", [](const V&) { return V::speed; }},
        {"reversePointerDown", "reversePointerUp", [](const V&) { return V::reverseSp; }},
        {"isBrakeDown", "isBrakeUp", [](const V& v) { return v.isBrake; }},
    };
    for (const Handler& h : handlers) {
        // Handlers are called by name, as the on-screen buttons' messages would be, so a renamed
        // handler fails here even if the code still compiles.
        ASSERT_TRUE(input->callOperation(h.down)) << h.down;
        EXPECT_TRUE(h.held(*input)) << h.down;
        ASSERT_TRUE(input->callOperation(h.up)) << h.up;
        EXPECT_FALSE(h.held(*input)) << h.up;
    }
}

TEST_F(VehicleInputTest, ButtonsBecomeThrottleBrakeAndHandbrakeAtStandstill) {
    using V = VehicleStandardInput;
    struct Case {
        bool speed, reverse, brake;
        float throttle, brakeCommand, handbrake;
    };
    // At rest (|speed| <= 0.1): reverse is tested first and drives backwards.
    const std::vector<Case> cases = {
        {false, false, false, 0, 0, 0}, {true, false, false, 1, 0, 0},
        {false, true, false, -1, 0, 0}, {true, true, false, -1, 0, 0},
        {false, false, true, 0, 0, 50}, {true, true, true, -1, 0, 50},
        {true, false, true, 1, 0, 50},
    };
    for (const Case& c : cases) {
        V::speed = c.speed;
        V::reverseSp = c.reverse;
        input->isBrake = c.brake;
        // Keeps the speed inside the at-rest band, so that a remnant of motion cannot turn a drive
        // command into a brake command.
        body->setVelocity({});
        step();
        // The label reads as digits in the order speed, reverse, brake: "101" is forward with the
        // handbrake pulled.
        const std::string label =
            std::to_string(c.speed) + std::to_string(c.reverse) + std::to_string(c.brake);
        EXPECT_FLOAT_EQ(controller->throttle(), c.throttle) << label;
        // The handbrake travels on its own channel: pulling it gives 50 there and leaves the
        // ordinary brake command at 0.
        EXPECT_FLOAT_EQ(controller->brake(), c.brakeCommand) << label;
        EXPECT_FLOAT_EQ(controller->handbrake(), c.handbrake) << label;
    }
}

TEST_F(VehicleInputTest, ContinuousForwardAndReverseFollowsTheSignedSpeed) {
    struct Case {
        float forward, reverse, speed;
        DriveCommand expected;
    };
    // Each expected pair is throttle, then brake. The limits are exclusive on both sides: at 0.5 a
    // reverse command gives 0 and 1, a pure brake, while at exactly 0.1 it gives -1 and 0, a drive
    // backwards.
    const std::vector<Case> cases = {
        {1, 1, 0.5f, {1, 1}},   // rolling forwards: reverse brakes, forward still drives
        {0, 1, 0.5f, {0, 1}},   // reverse only brakes while rolling forwards
        {0, 1, 0.1f, {-1, 0}},  // 0.1 is not yet rolling: reverse drives backwards
        {1, 0, -0.5f, {0, 1}},  // rolling backwards: forward brakes
        {1, 0, -0.1f, {1, 0}},  // -0.1 is not yet rolling backwards
        {0.1f, 0, 0, {0, 0}},   // commands of 0.1 or less count as none
        {0, 0.1f, 0, {0, 0}},  {0, 0, 3, {0, 0}},
    };
    for (const Case& c : cases) {
        DriveCommand got = driveCommand(true, c.forward, c.reverse, c.speed, false);
        EXPECT_FLOAT_EQ(got.throttle, c.expected.throttle)
            << c.forward << " " << c.reverse << " at " << c.speed;
        EXPECT_FLOAT_EQ(got.brake, c.expected.brake)
            << c.forward << " " << c.reverse << " at " << c.speed;
    }
    // Without continuous mode a Control key chooses backwards; otherwise reverse brakes.
    EXPECT_FLOAT_EQ(driveCommand(false, 1, 1, 0, true).throttle, -1);
    EXPECT_FLOAT_EQ(driveCommand(false, 1, 1, 0, true).brake, 0);
    // Speed plays no part in this mode: at -5 forward still drives, where continuous mode would
    // only brake.
    EXPECT_FLOAT_EQ(driveCommand(false, 1, 1, -5, false).throttle, 1);
    EXPECT_FLOAT_EQ(driveCommand(false, 1, 1, -5, false).brake, 1);
}

TEST_F(VehicleInputTest, WithoutContinuousModeALeftOrRightControlKeyDrivesBackwards) {
    input->continuousForwardAndReverse = false;
    VehicleStandardInput::speed = true;
    VehicleStandardInput::reverseSp = true;
    step();
    EXPECT_FLOAT_EQ(controller->throttle(), 1);
    EXPECT_FLOAT_EQ(controller->brake(), 1);
    // Each key is released at the end of its round, so the second is tested alone and not under
    // the first one still held.
    for (int key : {Key::LeftControl, Key::RightControl}) {
        kit.send(KeyEvent{key, true});
        // The frame lets the engine take in the key event before the step reads the key's state.
        kit.frame();
        step();
        EXPECT_FLOAT_EQ(controller->throttle(), -1) << key;
        EXPECT_FLOAT_EQ(controller->brake(), 0) << key;
        kit.send(KeyEvent{key, false});
        kit.frame();
    }
}

TEST_F(VehicleInputTest, ReverseHeldBrakesACarRollingForwardsAndThenBacksItUp) {
    VehicleStandardInput::speed = true;
    kit.runSeconds(2);
    // Makes sure the car is past the rolling threshold; below it, reverse would drive backwards at
    // once and the braking half would go untested.
    ASSERT_GT(controller->forwardSpeed(), 0.1f);
    VehicleStandardInput::speed = false;
    VehicleStandardInput::reverseSp = true;
    // Two frames are about 0.033 s, longer than one 0.02 s physics step, so the new flags have
    // reached the controller.
    kit.frames(2);
    EXPECT_FLOAT_EQ(controller->brake(), 1);
    EXPECT_FLOAT_EQ(controller->throttle(), 0);
    // Long enough for both phases: braking to below the threshold, then the switch to driving
    // backwards.
    kit.runSeconds(6);
    EXPECT_LT(controller->forwardSpeed(), -0.1f) << "stopped, then drove backwards";
    EXPECT_FLOAT_EQ(controller->throttle(), -1);
}

TEST_F(VehicleInputTest, OnlyTheFirstBoundsContactOfARecoveryCostsAChance) {
    // The first contact takes the chances from 5 to 4 and disarms the trigger, so the second, with
    // no time between them, costs nothing.
    input->onCollisionEnter(contactWith("BoundsNorth"));
    input->onCollisionEnter(contactWith("BoundsEast"));  // the same instant
    EXPECT_EQ(ui->chancesCount, 4);
    EXPECT_TRUE(body->isKinematic());
    kit.runSeconds(0.05);
    input->onCollisionEnter(contactWith("BoundsNorth"));  // within 0.1 s of the recovery
    EXPECT_EQ(ui->chancesCount, 4);
    // Brings the time since the recovery to 0.15 s, past the release, which makes the body dynamic
    // again and re-arms the trigger.
    kit.runSeconds(0.1);
    EXPECT_FALSE(body->isKinematic());
    // The matching part may stand anywhere in the name, not just at its start.
    input->onCollisionEnter(contactWith("WorldBounds"));  // armed again
    EXPECT_EQ(ui->chancesCount, 3);
    kit.runSeconds(0.2);
    // None of these contains "Bounds" exactly: the first differs in case and the last lacks the
    // final letter.
    for (const char* name : {"bounds", "Container", "Terrain", "Bound"}) {
        input->onCollisionEnter(contactWith(name));
    }
    EXPECT_EQ(ui->chancesCount, 3) << "the name test is case-sensitive";
    // Still armed, so the names above did not start a recovery either.
    EXPECT_TRUE(input->doOnce);
}

TEST_F(VehicleInputTest, ARecoveryHoldsTheCarOnTheCheckpointAndReleasesIt0Point1SecondsLater) {
    // Gives the car 5 m/s, so without the hold it would drift about 0.33 m in the four frames
    // below, far beyond the 1 mm tolerance.
    body->setVelocity({3, 0, 4});
    ui->nitrousEnergy = 0.25f;
    ui->ingamescore = 7;
    ASSERT_TRUE(input->callOperation("ResetCarStateToStart"));
    EXPECT_FALSE(input->doOnce);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(ui->nitrousEnergy, 1.0f);
    EXPECT_EQ(ui->chancesCount, 5) << "a recovery by message costs no chance";
    kit.frames(4);  // 0.067 s
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NEAR(distance(car->transform().position(), Vec3{0, 1, 20}), 0, 1e-3f);
    // The score rises at the release, not when the recovery starts.
    EXPECT_EQ(ui->ingamescore, 7);
    kit.frames(3);  // past 0.1 s
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(input->doOnce);
    EXPECT_EQ(ui->ingamescore, 8);
    // The checkpoint is at height 1, so a car that is truly released must fall from there.
    kit.runSeconds(1.5);
    EXPECT_LT(car->transform().position().y, 0.6f) << "it dropped onto its wheels";
}

TEST_F(VehicleInputTest, ASecondRecoveryWhileHeldSchedulesASecondRelease) {
    // Called directly, the recovery is not stopped by the disarmed trigger, which guards only the
    // contact handler. The second call comes at 0.05 s, so two releases are pending, and each adds
    // one to the score.
    input->ResetCarStateToStart();
    kit.frames(3);
    input->ResetCarStateToStart();
    kit.runSeconds(0.5);
    EXPECT_EQ(ui->ingamescore, 2);
    EXPECT_TRUE(input->doOnce);
}

TEST_F(VehicleInputTest, TheCheckpointIndexIsClampedAndALocalRotationBecomesTheWorldRotation) {
    struct Case {
        int count;
        int used;
        Vec3 position;
        float yaw;  // world yaw the car takes
    };
    const GameObject* p2 = kit.find("Points/Turned/p2");
    const std::vector<Case> cases = {
        {0, 0, {0, 1, 20}, 0},
        {1, 1, {10, 1, 20}, 45},
        {2, 2, p2->transform().position(), 30},  // 30 relative to its parent, not 120
        {9, 2, p2->transform().position(), 30},
    };
    // A count of 9 is clamped to 2, the last of three points, and the clamped value is written
    // back to the shared index.
    for (const Case& c : cases) {
        VehicleStandardInput::checkPointCount = c.count;
        input->ResetCarStateToStart();
        EXPECT_EQ(VehicleStandardInput::checkPointCount, c.used) << c.count;
        EXPECT_NEAR(distance(car->transform().position(), c.position), 0, 1e-3f) << c.count;
        EXPECT_NEAR(car->transform().eulerAngles().y, c.yaw, 1e-2f) << c.count;
        // Outlasts the 0.1 s hold, so each case begins with a released car.
        kit.runSeconds(0.2);
    }
}

TEST_F(VehicleInputTest, TheResetKeyRightsTheCarInTheNextPhysicsStepOnce) {
    // The controller's righting lifts the car a little, which shows when it ran.
    const float rest = car->transform().position().y;
    kit.send(KeyEvent{Key::Return, true});
    kit.frame();
    EXPECT_TRUE(input->m_doReset);
    EXPECT_NEAR(car->transform().position().y, rest, 0.01f) << "not in the frame of the press";
    kit.send(KeyEvent{Key::Return, false});
    kit.frames(2);  // at least one physics step
    EXPECT_FALSE(input->m_doReset);
    // Half the lift is enough to prove the righting ran, and leaves room for the car to have begun
    // falling again.
    EXPECT_GT(car->transform().position().y, rest + controller->resetLift * 0.5f);
    kit.runSeconds(1.5);
    // The peak over 60 frames is kept because a single reading could miss a short hop.
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        kit.frame();
        highest = std::max(highest, car->transform().position().y);
    }
    EXPECT_LT(highest, rest + 0.05f) << "one press, one righting";
}

TEST_F(VehicleInputTest, WithoutAControllerTheHandlersAndTheRecoveryStillWork) {
    GameObject& bare = kit.scene().createObject("Bare");
    bare.addComponent<RigidBody>();
    auto& lone = bare.addComponent<VehicleStandardInput>();
    EXPECT_FALSE(lone.target);
    kit.send(KeyEvent{Key::Return, true});
    kit.frames(3);
    EXPECT_FALSE(lone.m_doReset) << "no controller, no pending righting";
    lone.leftPointerDown();
    // The chance and the checkpoint are reached through the level hooks, so neither needs a
    // controller. The shared index is 0, hence the first point.
    lone.onCollisionEnter(contactWith("BoundsSouth"));
    EXPECT_EQ(ui->chancesCount, 4);
    EXPECT_NEAR(distance(bare.transform().position(), Vec3{0, 1, 20}), 0, 1e-3f);
}

// Pitch runs from 0.5 to 1 with the share of top speed, taken without sign and capped: 17.5 of 35
// is a half, giving 0.75, and -5 of 10 gives the same. A top speed of 0 yields the idle pitch
// instead of a division by zero.
TEST(EnginePitchTest, IdlesAtStandstillAndRisesToOneAtTopSpeedEitherWay) {
    struct Case {
        float speed, topSpeed, pitch;
    };
    for (const Case& c :
         {Case{0, 35, 0.5f}, Case{17.5f, 35, 0.75f}, Case{35, 35, 1}, Case{70, 35, 1},
          Case{-5, 10, 0.75f}, Case{-20, 10, 1}, Case{12, 0, 0.5f}}) {
        EXPECT_FLOAT_EQ(enginePitch(c.speed, c.topSpeed), c.pitch)
            << c.speed << " of " << c.topSpeed;
    }
}

}  // namespace
}  // namespace cr
