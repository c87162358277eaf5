/*
 * Drives the kit's car by throttle, brake, handbrake and steer and checks its speed, stopping
 * distance, stability, torques and reset. SetUp stands the car on a plane and lets it settle, so
 * tests begin with it at rest on its springs. A command stays in force over the following steps
 * until it is changed, so a test sets one, runs steps, and reads the outcome from the controller,
 * the wheels and the body.
 */
#include <cmath>

#include "PhysicsTestKit.h"

namespace cr::test {
namespace {

class VehicleTest : public PhysicsTest {
protected:
    // These three point into the scene, which owns the objects; they are null until SetUp has
    // built the car.
    GameObject* vehicle = nullptr;
    VehicleController* controller = nullptr;
    RigidBody* body = nullptr;

    void SetUp() override {
        ground();
        vehicle = &car({0, 0.3f, 0});
        controller = vehicle->getComponent<VehicleController>();
        body = vehicle->getComponent<RigidBody>();
        steps(50);  // settle on the springs
    }
    // Signed: negative while the car rolls backwards, which the reverse test relies on.
    float speed() const { return controller->forwardSpeed(); }
};

TEST_F(VehicleTest, SettlesOnFourGroundedWheels) {
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        EXPECT_TRUE(wheel(*vehicle, name).isGrounded()) << name;
    }
    EXPECT_LT(body->velocity().length(), 0.05f);
}

TEST_F(VehicleTest, DefaultCarMeetsItsTuning) {
    controller->setThrottle(1);
    int stepsTo25 = 0;
    // The cap of 1000 steps, 20 s, ends the loop for a car that is too slow, and the 10.5 s limit
    // then fails the test.
    while (speed() < 25 && stepsTo25 < 1000) {
        steps(1);
        ++stepsTo25;
    }
    float secondsTo25 = stepsTo25 * Time::kStepSeconds;
    RecordProperty("secondsTo25", std::to_string(secondsTo25));
    EXPECT_LE(secondsTo25, 10.5f);

    controller->setThrottle(0);
    controller->setBrake(1);
    Vec3 start = body->position();
    int brakingSteps = 0;
    // Ends at a small speed rather than at 0, which a braked car on springs need not read exactly.
    while (speed() > 0.05f && brakingSteps < 1000) {
        steps(1);
        ++brakingSteps;
    }
    // Straight line from where braking began to where the car stopped; the steering is left
    // untouched, so this is the path driven.
    float stoppingDistance = distance(start, body->position());
    RecordProperty("stoppingDistance", std::to_string(stoppingDistance));
    EXPECT_LE(stoppingDistance, 40.0f);
    std::printf("to 25 m/s: %.2f s, stopping distance: %.2f m\n", secondsTo25, stoppingDistance);
}

TEST_F(VehicleTest, FullLockAtTenMetresPerSecondTurnsWithoutRollingOver) {
    controller->setThrottle(1);
    while (speed() < 10) {
        steps(1);
    }
    controller->setThrottle(0.3f);
    controller->setSteer(1);
    float yawBefore = vehicle->transform().eulerAngles().y;
    // up().y is the cosine of the tilt: 1 is upright and 0.9 about 26 degrees. The lowest value
    // over all 200 steps is kept, so a lean that passes again still counts.
    float lowestUp = 1;
    for (int i = 0; i < 200; ++i) {
        steps(1);
        lowestUp = std::min(lowestUp, vehicle->transform().up().y);
    }
    std::printf("lowest up.y at full lock: %.3f, speed now %.2f\n", lowestUp, speed());
    EXPECT_GT(lowestUp, 0.9f);
    EXPECT_NE(vehicle->transform().eulerAngles().y, yawBefore);
    int grounded = 0;
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        grounded += wheel(*vehicle, name).isGrounded() ? 1 : 0;
    }
    // One wheel may lift in the turn without the car counting as rolling over.
    EXPECT_GE(grounded, 3);
}

TEST_F(VehicleTest, CommandsAreClampedAndAskForTorqueInProportion) {
    struct Case {
        float throttle, brake, handbrake;  // what the game writes
        // What the controller must keep: throttle within -1 to 5, brake within 0 to 1, handbrake
        // within 0 to 50. Writing 9, 3, 80 keeps 5, 1, 50, and -3, -1, -5 keeps -1, 0, 0.
        float keptThrottle, keptBrake, keptHandbrake;
    };
    const Case cases[] = {
        {1, 0, 1, 1, 0, 1},
        {5, 1, 50, 5, 1, 50},
        {9, 3, 80, 5, 1, 50},
        {-3, -1, -5, -1, 0, 0},
        {0.5f, 0.25f, 10, 0.5f, 0.25f, 10},
    };
    controller->setThrottle(1);
    controller->setHandbrake(1);
    steps(1);
    // Torques at a command of 1 serve as the units for the cases below. The foot brake is off
    // here, so the rear brake torque comes from the handbrake alone.
    const float motorAtOne = wheel(*vehicle, "RL").motorTorque;
    const float rearBrakeAtHandbrakeOne = wheel(*vehicle, "RL").brakeTorque;
    ASSERT_GT(motorAtOne, 0.0f);
    ASSERT_GT(rearBrakeAtHandbrakeOne, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.throttle);
        controller->setThrottle(c.throttle);
        controller->setBrake(c.brake);
        controller->setHandbrake(c.handbrake);
        EXPECT_EQ(controller->throttle(), c.keptThrottle);
        EXPECT_EQ(controller->brake(), c.keptBrake);
        EXPECT_EQ(controller->handbrake(), c.keptHandbrake);
        steps(1);
        for (const char* name : {"FL", "FR", "RL", "RR"}) {
            // All four wheels are driven alike, and a kept throttle of -1 must give the same
            // torque with the sign turned.
            EXPECT_NEAR(wheel(*vehicle, name).motorTorque, c.keptThrottle * motorAtOne, 1e-3f)
                << name;
        }
        const float footBrake = c.keptBrake * controller->brakeTorque;
        // A front wheel gets the foot brake and nothing from the handbrake; the rear wheel below
        // gets the sum of both.
        EXPECT_NEAR(wheel(*vehicle, "FL").brakeTorque, footBrake, 1e-3f);
        EXPECT_NEAR(wheel(*vehicle, "RR").brakeTorque,
                    footBrake + c.keptHandbrake * rearBrakeAtHandbrakeOne, 1e-3f);
        controller->setThrottle(0);
        controller->setBrake(1);
        // Motor torque is compared with a value measured near standstill, so speed gained in one
        // case must not carry over into the next.
        steps(30);  // back to rest for the next case
        controller->setBrake(0);
    }
}

TEST_F(VehicleTest, TopSpeedsCapTheMotorBothWays) {
    controller->setThrottle(5);
    steps(1500);
    // Bounded on both sides: the motor has to reach the top speed as well as stop pushing there.
    EXPECT_LT(speed(), controller->topSpeed + 0.5f);
    EXPECT_GT(speed(), controller->topSpeed - 1.0f);
    controller->setThrottle(0);
    controller->setBrake(1);
    // Six seconds of braking, so that reversing starts from a slow car rather than from top speed.
    steps(300);
    controller->setBrake(0);
    controller->setThrottle(-1);
    steps(1000);
    // Speeds are negative here, so this line demands that the car gets near its reverse limit and
    // the next that it does not pass it.
    EXPECT_LT(speed(), -controller->reverseTopSpeed + 1.0f);
    EXPECT_GT(speed(), -controller->reverseTopSpeed - 0.5f);
}

TEST_F(VehicleTest, ResetRightsTheVehicleWhereItIsKeepingItsHeading) {
    vehicle->transform().setPosition({5, 1.5f, 7});
    vehicle->transform().setRotation(Quat::euler(0, 40, 170));  // on its roof, nose at 40 degrees
    steps(100);
    Vec3 lying = vehicle->transform().position();
    // Confirms that the car really lies upside down before the reset is tried.
    ASSERT_LT(vehicle->transform().up().y, -0.9f);
    controller->resetVehicle();
    // A reference to the live transform, so the last check reads the heading after the further
    // steps. No step runs between the reset and the first checks: it must act at once.
    const Transform& t = vehicle->transform();
    EXPECT_GT(t.up().y, 0.9999f);
    EXPECT_NEAR(t.eulerAngles().y, 40.0f, 1.0f);
    // Only x and z must be kept; the height may change, as an upright car needs other room than
    // one on its roof.
    EXPECT_NEAR(t.position().x, lying.x, 1e-4f);
    EXPECT_NEAR(t.position().z, lying.z, 1e-4f);
    EXPECT_EQ(body->velocity(), Vec3{});
    steps(100);
    for (const char* name : {"FL", "FR", "RL", "RR"}) {
        EXPECT_TRUE(wheel(*vehicle, name).isGrounded()) << name;
    }
    EXPECT_NEAR(t.eulerAngles().y, 40.0f, 1.0f);
}

TEST_F(VehicleTest, ResetOfAVehicleOnItsNoseUsesTheRoofForTheHeading) {
    vehicle->transform().setPosition({0, 3, 0});
    vehicle->transform().setRotation(Quat::euler(90, 0, 0) * Quat::identity());  // nose down
    // With the nose straight down, forward has no horizontal part to take a heading from, while
    // the roof points level. It is read before the reset, which turns the car.
    Vec3 roof = vehicle->transform().up();
    controller->resetVehicle();
    Vec3 forward = vehicle->transform().forward();
    EXPECT_NEAR(forward.x, roof.x, 1e-3f);
    EXPECT_NEAR(forward.z, roof.z, 1e-3f);
    EXPECT_GT(vehicle->transform().up().y, 0.9999f);
}

}  // namespace
}  // namespace cr::test
