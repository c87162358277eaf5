// The game's own car controller, one physics step at a time on a car resting on its wheels:
// the boost thresholds, the speed limit, braking, kick and pivot, checkpoints, recovery, the
// edge-of-world and container names, the finish and the game over.
#include <gtest/gtest.h>

#include <cmath>

#include "level/CarScene.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace cr {
namespace {

using testing::contactWith;

// Wraps the difference into -180 up to but not including 180, so crossing north does not look like
// a full turn: 359 against 1 gives 358 + 540 = 898, remainder 178, less 180 = -2. Adding 540 keeps
// the dividend positive for headings in 0 to 360, because fmod takes the sign of its dividend.
float yawDifference(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return d;
}

class CarControllerTest : public testing::CarScene {};

TEST_F(CarControllerTest, TheBoostRunsDownTo0Point1AndDoublesSteeringAndTorque) {
    settle();
    // A limit far above the test speeds keeps the reversed torque of the speed limit out of these
    // readings.
    control->speedLimit = 100;
    struct Case {
        float energy;
        bool boosts;
    };
    // The middle case sits exactly on the threshold and must not boost, so the comparison in the
    // controller is strict.
    for (Case c : {Case{0.15f, true}, Case{0.1f, false}, Case{0.05f, false}}) {
        ui().nitrousEnergy = c.energy;
        command(1, 1, 5, true);
        control->fixedUpdate();
        const int factor = c.boosts ? 2 : 1;
        EXPECT_EQ(control->boostervalue, factor) << c.energy;
        // Worked out after the step on purpose: the expected angle uses the carDotProduct that the
        // step has left behind. The boost then doubles the finished angle, not the curve's input.
        const float angle = lerp(control->start_, control->End,
                                 clamp01(control->steerCurve.evaluate(control->carDotProduct)));
        EXPECT_NEAR(control->wheelColliders[0]->steerAngle, angle * factor, 1e-3f) << c.energy;
        EXPECT_NEAR(control->wheelColliders[1]->motorTorque, control->maxTorque * factor, 1e-3f)
            << c.energy;
        EXPECT_EQ(control->fire->emissionEnabled, c.boosts) << c.energy;
        // The drain is checked only while boosting, since the expected value starts from that
        // row's 0.15. One step takes 100 / 300 * 0.02, about 0.0067, and leaves about 0.1433.
        if (c.boosts) {
            EXPECT_NEAR(ui().nitrousEnergy, 0.15f - 100.0f / 300.0f * 0.02f, 1e-6f);
        }
    }
}

TEST_F(CarControllerTest, BoostingEasesTheMainCameraTowardsItsWideAngleAndBack) {
    load();
    GameObject& eye = kit.scene().createObject("Eye");
    // The camera is created and tagged before the scene runs, so the controller can find it and
    // note its starting angle during the run below.
    eye.setTag("MainCamera");
    eye.addComponent<Camera>().fieldOfView = 60;
    kit.runSeconds(1.5);
    // This stored angle is what the view eases back to after a boost, so it has to be read before
    // the first boosted step.
    ASSERT_EQ(control->originalCamFov, 60);
    ui().nitrousEnergy = 1;
    command(0, 1, 5, true);
    control->fixedUpdate();
    Camera& camera = *eye.getComponent<Camera>();
    // One step covers 2 * 0.02 = 0.04 of the way from 60 to 75, giving 60.6.
    EXPECT_NEAR(camera.fieldOfView, lerp(60.0f, 75.0f, 2 * 0.02f), 1e-4f);
    const float wide = camera.fieldOfView;
    command(0, 1, 5, false);
    control->fixedUpdate();
    // The way back starts from the widened angle and is quicker: 0.06 of the way from 60.6 to 60
    // gives 60.564.
    EXPECT_NEAR(camera.fieldOfView, lerp(wide, 60.0f, 3 * 0.02f), 1e-4f);
}

TEST_F(CarControllerTest, AtTheSpeedLimitTheMotorAlreadyPushesBackwards) {
    settle();
    command(0, 1, 8);
    // The speed is read back instead of taken as 8, because the cases lie only 0.01 to either side
    // of it and one must match it exactly.
    const float speed = control->forwardSpeed();
    struct Case {
        float limit, expected;
    };
    for (Case c : {Case{speed, -control->maxTorque}, Case{speed - 0.01f, -control->maxTorque},
                   Case{speed + 0.01f, control->maxTorque}}) {
        control->speedLimit = c.limit;
        // The command is repeated so that every case meets its limit with the same speed and
        // throttle, whatever the step before did to the car.
        command(0, 1, 8);
        control->fixedUpdate();
        EXPECT_FLOAT_EQ(control->wheelColliders[0]->motorTorque, c.expected) << c.limit - speed;
        EXPECT_FLOAT_EQ(control->wheelColliders[1]->motorTorque, c.expected) << c.limit - speed;
    }
}

TEST_F(CarControllerTest, BrakingFromForwardSpeed5StopsDeadAndTurnsByAThirdOfTheSteer) {
    settle();
    control->speedLimit = 100;
    const float before = heading();
    command(1, -1, 5);
    control->fixedUpdate();
    EXPECT_EQ(body->velocity().length(), 0) << "stopped in that step";
    // Steering fully right while braking turns the car left by a third of a degree, the opposite
    // sign to the steer.
    EXPECT_NEAR(yawDifference(heading(), before), -1.0f / 3, 1e-3f);
    command(-1, -1, 0.5f);  // too slow to stop dead: it only turns
    control->fixedUpdate();
    EXPECT_NEAR(control->forwardSpeed(), 0.5f, 1e-4f);
    // The heading is still measured from the start: the first step gave -1/3, the opposite steer
    // now gives +1/3, and the sum is 0. This shows that turning needs no full stop.
    EXPECT_NEAR(yawDifference(heading(), before), 0, 1e-3f);
}

TEST_F(CarControllerTest, FullThrottleAtHalfAUnitPerSecondKicksAndPivots) {
    settle();
    control->speedLimit = 100;
    const float before = heading();
    command(1, 1, 0.5f);
    control->fixedUpdate();
    // The speed of 0.5 plus the kick of 1 makes 1.5.
    EXPECT_NEAR(body->velocity().length(), 1.5f, 1e-4f) << "a kick of 1 unit per second";
    EXPECT_NEAR(yawDifference(heading(), before), 1.0f, 1e-3f) << "one degree per step";
    command(1, 1, 3);  // quicker than 1: neither
    control->fixedUpdate();
    EXPECT_NEAR(control->forwardSpeed(), 3.0f, 1e-4f);
    // Compared with the first heading again, so an unchanged 1 degree means that this step added
    // no pivot.
    EXPECT_NEAR(yawDifference(heading(), before), 1.0f, 1e-3f);
    command(0, 0, 3);  // no throttle: the front wheels neither drive nor brake
    control->fixedUpdate();
    EXPECT_EQ(control->wheelColliders[0]->motorTorque, 0);
    EXPECT_EQ(control->wheelColliders[1]->brakeTorque, 0);
}

TEST_F(CarControllerTest, CheckpointsCountOnceAndNotWithinASecondOfTheLast) {
    settle(R"({"name": "CheckPointA", "position": [0, 0, 50], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]},
              {"name": "CheckPointB", "position": [0, 0, 60], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]},
              {"name": "Gate", "position": [0, 0, 70], "components": [
                {"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]}]})");
    auto& a = *kit.find("CheckPointA")->getComponent<BoxCollider>();
    auto& b = *kit.find("CheckPointB")->getComponent<BoxCollider>();
    auto& gate = *kit.find("Gate")->getComponent<BoxCollider>();
    // The handlers are called directly, which fixes the moment of each contact: A at 0 s, B at 0.5
    // s and again at 1.1 s.
    control->onTriggerEnter(a);
    EXPECT_EQ(Car::checkPointCount, 1);
    EXPECT_FALSE(a.enabled()) << "each checkpoint counts once";
    kit.runSeconds(0.5);
    control->onTriggerEnter(b);
    EXPECT_EQ(Car::checkPointCount, 1) << "within 1 s of the last";
    // A refused checkpoint has to stay enabled, or it could not be counted on a later pass.
    EXPECT_TRUE(b.enabled());
    kit.runSeconds(0.6);
    // By now 1.1 s have gone by, so only the name can be the reason for refusing the gate. B
    // counts straight afterwards, so the refusal did not restart the wait either.
    control->onTriggerEnter(gate);
    EXPECT_EQ(Car::checkPointCount, 1) << "not a checkpoint by name";
    control->onTriggerEnter(b);
    EXPECT_EQ(Car::checkPointCount, 2);
}

TEST_F(CarControllerTest, ABoundsContactPutsTheCarOnTheCheckpointItReachedAndDropsIt) {
    struct Case {
        int passed;
        const char* point;
    };
    // The count picks the recovery point of the same number, and a count beyond the points is held
    // at the last: 5 still leads to rp2.
    for (Case c : {Case{0, "rp0"}, Case{2, "rp2"}, Case{5, "rp2"}}) {
        settle(R"({"name": "BoundsWest", "position": [-50, 0, 0]})");
        // Set after settle(), because a starting level puts the count back to zero.
        Car::checkPointCount = c.passed;
        body->setVelocity({0, 0, 6});
        const int chances = ui().chancesCount;
        control->onCollisionEnter(contactWith(*kit.find("BoundsWest")));
        const Transform& point = kit.find(std::string("RecoveryPoints/") + c.point)->transform();
        EXPECT_EQ(ui().chancesCount, chances - 1) << c.passed;
        EXPECT_TRUE(body->isKinematic()) << c.passed;
        EXPECT_FALSE(control->doOnce) << c.passed;
        EXPECT_NEAR(distance(car->transform().position(), point.position()), 0, 1e-4f) << c.passed;
        // The car takes the point's own local rotation, while the position compared above is the
        // world one.
        EXPECT_NEAR(angleBetween(car->transform().rotation(), point.localRotation()), 0, 0.01f);
        EXPECT_EQ(ui().nitrousEnergy, 1.0f);
        // With doOnce false, a second touch of the same wall costs no further chance.
        control->onCollisionEnter(contactWith(*kit.find("BoundsWest")));
        EXPECT_EQ(ui().chancesCount, chances - 1) << "disarmed until the car is down again";
        // The car is held kinematic only briefly; within 0.15 s it is handed back to physics and
        // armed for the next recovery.
        kit.runSeconds(0.15);
        EXPECT_FALSE(body->isKinematic()) << c.passed;
        EXPECT_TRUE(control->doOnce) << c.passed;
    }
}

TEST_F(CarControllerTest, ContactNamesArmRecoverAndCountAsTheirPartsSay) {
    settle(R"({"name": "OldBoundsContainer", "position": [-50, 0, 0]},
              {"name": "StartingLocation", "position": [-60, 0, 0]},
              {"name": "Container", "position": [-70, 0, 0]},
              {"name": "boundsContainer", "position": [-80, 0, 0]})");
    const int chances = ui().chancesCount;
    // The name holds both Bounds and Container, and both parts act: the first recovers the car and
    // disarms it, the second arms it again in the same contact.
    control->onCollisionEnter(contactWith(*kit.find("OldBoundsContainer")));
    EXPECT_EQ(ui().chancesCount, chances - 1) << "recovered";
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(control->doOnce) << "re-armed at once by the container in its name";

    // Cleared by hand before each contact, so that a true value afterwards can only come from that
    // contact.
    control->doOnce = false;
    control->onCollisionEnter(contactWith(*kit.find("StartingLocation")));
    EXPECT_TRUE(control->doOnce);
    control->doOnce = false;
    control->onCollisionEnter(contactWith(*kit.find("boundsContainer")));
    EXPECT_EQ(ui().chancesCount, chances - 1) << "the name test is case-sensitive";
    EXPECT_TRUE(control->doOnce);

    const int score = ui().ingamescore;
    control->doOnce = false;
    // Leaving a container is what scores; it also arms the car. Leaving the starting location
    // below adds nothing.
    control->onCollisionExit(contactWith(*kit.find("Container")));
    EXPECT_EQ(ui().ingamescore, score + 1);
    EXPECT_TRUE(control->doOnce);
    control->onCollisionExit(contactWith(*kit.find("StartingLocation")));
    EXPECT_EQ(ui().ingamescore, score + 1);
}

TEST_F(CarControllerTest, TheResetMessageRecoversTheCarToo) {
    settle();
    // The message uses the checkpoint count as a wall contact does: with one passed, the car lands
    // on the point at z 20.
    Car::checkPointCount = 1;
    EXPECT_EQ(sendMessage(*car, "ResetCarStateToStart"), 1);
    EXPECT_NEAR(car->transform().position().z, 20, 1e-4f);
    EXPECT_TRUE(body->isKinematic());
}

TEST_F(CarControllerTest, TheFinishStopsAndBrakesTheCarAndEndsItsWork) {
    settle(R"({"name": "LevelFinish", "position": [0, 0, 80]})");
    control->brakeForce = 300;
    ui().nitrousEnergy = 1;
    command(0, 1, 10, true);
    // One boosted step lights the fire first; otherwise finding it off after the finish would
    // prove nothing.
    control->fixedUpdate();
    ASSERT_TRUE(control->fire->emissionEnabled);
    control->onCollisionEnter(contactWith(*kit.find("LevelFinish")));
    EXPECT_TRUE(ui().doOnce) << "the finish sequence started";
    EXPECT_EQ(body->velocity().length(), 0);
    for (const auto& wheel : control->wheelColliders) {
        EXPECT_EQ(wheel->motorTorque, 0);
        // Ten times the brakeForce of 300 set above, on every wheel.
        EXPECT_EQ(wheel->brakeTorque, 3000);
    }
    EXPECT_FALSE(control->fire->emissionEnabled);
    EXPECT_FALSE(control->enabled());
}

TEST_F(CarControllerTest, RunningOutOfChancesReportsTheGameOverOnce) {
    settle();
    int reports = 0;  // each report shows its ad a second later through this hook
    // The hook is static and captures a local by reference, so it must be cleared before this test
    // returns.
    Ace_IngameUiControl::showAdsOnFinish = [&reports] { ++reports; };
    ui().chancesCount = -1;
    kit.runSeconds(0.1);
    EXPECT_TRUE(control->checkedChances);
    EXPECT_TRUE(GameController::Static->checkedChances) << "the level's controller stays quiet";
    // Long enough for the delayed ad of the first report, and for that of a second report if one
    // were made.
    kit.runSeconds(2);
    Ace_IngameUiControl::showAdsOnFinish = nullptr;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(Ace_IngameUiControl::ismenuactive);
}

TEST_F(CarControllerTest, ALevelStartsItsCheckpointCountFromZero) {
    // The count is a static member and outlives the scene, so the new level has to clear it
    // itself.
    Car::checkPointCount = 3;  // left over from an earlier level
    load();
    kit.frame();
    EXPECT_EQ(Car::checkPointCount, 0);
}

}  // namespace
}  // namespace cr
