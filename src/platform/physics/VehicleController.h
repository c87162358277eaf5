#pragma once
// Drives a wheeled vehicle from four commands: steer -1..1 (times the maximum steering angle,
// front wheels), throttle -1..5 (negative drives backwards), brake 0..1 (all wheels) and
// handbrake 0..50 (rear wheels). Drive and brake torques are proportional to the command over
// the whole range; tyre grip and the top speeds limit what reaches the road. Adds the air drag
// the wheels leave out. Units: metres, seconds, newtons; speeds in metres per second.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

class RigidBody;

class VehicleController : public Behaviour {
public:
    static constexpr float kMinThrottle = -1, kMaxThrottle = 5;
    static constexpr float kMaxHandbrake = 50;

    // Tuning; the defaults make a 1200 kg car that drives well on flat ground.
    float maxSteerAngle = 30;     // degrees at steer 1
    float driveTorque = 1400;     // newton-metres at throttle 1, shared by the driven wheels
    float brakeTorque = 2500;     // newton-metres per wheel at brake 1
    float handbrakeTorque = 100;  // newton-metres per rear wheel per unit of handbrake
    float topSpeed = 35;          // forward; the motor stops pushing there
    float reverseTopSpeed = 10;
    float dragCoefficient = 0.4f;  // air drag, newtons per (metre per second) squared
    bool frontDrive = true;
    bool rearDrive = true;
    float resetLift = 0.5f;  // metres the vehicle is raised when it is righted
    // Empty lists: the wheels below the vehicle, split by whether they sit ahead of its origin.
    std::vector<Handle<WheelCollider>> frontWheels;
    std::vector<Handle<WheelCollider>> rearWheels;

    void setSteer(float steer);
    void setThrottle(float throttle);
    void setBrake(float brake);
    void setHandbrake(float handbrake);
    float steer() const { return steer_; }
    float throttle() const { return throttle_; }
    float brake() const { return brake_; }
    float handbrake() const { return handbrake_; }

    // Along the vehicle's forward axis, negative when rolling backwards.
    float forwardSpeed() const;
    // Upright where it is, facing where it faced, at rest.
    void resetVehicle();
    RigidBody* body() const;

    void start() override;
    void fixedUpdate() override;
    void onDisable() override;

    static void describe(Describe<VehicleController>& d) {
        d.field("maxSteerAngle", &VehicleController::maxSteerAngle)
            .field("driveTorque", &VehicleController::driveTorque)
            .field("brakeTorque", &VehicleController::brakeTorque)
            .field("handbrakeTorque", &VehicleController::handbrakeTorque)
            .field("topSpeed", &VehicleController::topSpeed)
            .field("reverseTopSpeed", &VehicleController::reverseTopSpeed)
            .field("dragCoefficient", &VehicleController::dragCoefficient)
            .field("frontDrive", &VehicleController::frontDrive)
            .field("rearDrive", &VehicleController::rearDrive)
            .field("resetLift", &VehicleController::resetLift)
            .field("frontWheels", &VehicleController::frontWheels)
            .field("rearWheels", &VehicleController::rearWheels)
            .operation("resetVehicle", &VehicleController::resetVehicle);
    }

private:
    void findWheels();

    float steer_ = 0;
    float throttle_ = 0;
    float brake_ = 0;
    float handbrake_ = 0;
};

}  // namespace cr
