#pragma once
// Turns the on-screen driving buttons (and the reset key) into commands for the vehicle's
// VehicleController once per physics step, and owns the vehicle's recovery: a contact with a
// "Bounds" object, or the message "ResetCarStateToStart", puts the vehicle on a checkpoint of
// the level, held still, and FallDowntoGround lets it drop 0.1 s later. The button flags are
// class-wide, so every vehicle of a scene hears the same buttons; only one is active at a time.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/input/KeyCode.h"
#include "platform/physics/VehicleController.h"

namespace cr {

class RigidBody;

// The commands one physics step asks of the controller.
struct DriveCommand {
    float throttle = 0;
    float brake = 0;
};

class VehicleStandardInput : public Behaviour {
public:
    Handle<VehicleController> target;
    bool continuousForwardAndReverse = true;
    bool isBrake = false;
    int resetVehicleKey = Key::Return;
    float steerInput = 0;
    float forwardInput = 0;
    float reverseInput = 0;
    float handbrakeInput = 0;
    bool m_doReset = false;
    bool doOnce = true;

    static inline bool isLeft = false;
    static inline bool isRigh = false;
    static inline bool speed = false;
    static inline bool reverseSp = false;
    static inline int checkPointCount = 0;

    void onEnable() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;

    void leftPointerDown() { isLeft = true; }
    void leftPointerUp() { isLeft = false; }
    void rightPointerDown() { isRigh = true; }
    void rightPointerUp() { isRigh = false; }
    void speedPointerDown() { speed = true; }
    void speedPointerUp() { speed = false; }
    void reversePointerDown() { reverseSp = true; }
    void reversePointerUp() { reverseSp = false; }
    void isBrakeDown() { isBrake = true; }
    void isBrakeUp() { isBrake = false; }
    void crossBtnScript();

    void ResetCarStateToStart();
    void FallDowntoGround();

    void setMobileInput();
    void setSteerInput();

    static void describe(Describe<VehicleStandardInput>& d) {
        d.field("target", &VehicleStandardInput::target)
            .field("continuousForwardAndReverse",
                   &VehicleStandardInput::continuousForwardAndReverse)
            .field("isBrake", &VehicleStandardInput::isBrake)
            .field("resetVehicleKey", &VehicleStandardInput::resetVehicleKey)
            .operation("leftPointerDown", &VehicleStandardInput::leftPointerDown)
            .operation("leftPointerUp", &VehicleStandardInput::leftPointerUp)
            .operation("rightPointerDown", &VehicleStandardInput::rightPointerDown)
            .operation("rightPointerUp", &VehicleStandardInput::rightPointerUp)
            .operation("speedPointerDown", &VehicleStandardInput::speedPointerDown)
            .operation("speedPointerUp", &VehicleStandardInput::speedPointerUp)
            .operation("reversePointerDown", &VehicleStandardInput::reversePointerDown)
            .operation("reversePointerUp", &VehicleStandardInput::reversePointerUp)
            .operation("isBrakeDown", &VehicleStandardInput::isBrakeDown)
            .operation("isBrakeUp", &VehicleStandardInput::isBrakeUp)
            .operation("crossBtnScript", &VehicleStandardInput::crossBtnScript)
            .operation("ResetCarStateToStart", &VehicleStandardInput::ResetCarStateToStart)
            .operation("FallDowntoGround", &VehicleStandardInput::FallDowntoGround)
            .operation("setMobileInput", &VehicleStandardInput::setMobileInput)
            .operation("setSteerInput", &VehicleStandardInput::setSteerInput);
    }

private:
    RigidBody* body() const;
    void placeOnCheckpoint();
};

// Throttle and brake from the accelerate and reverse commands at signed forward speed `speed`.
// Continuous mode: reverse brakes a vehicle rolling forwards and drives it backwards from
// standstill; forward brakes a vehicle rolling backwards. Otherwise `reverseHeld` (a Control
// key) chooses between driving backwards and driving forwards with reverse as the brake.
DriveCommand driveCommand(bool continuous, float forwardInput, float reverseInput, float speed,
                          bool reverseHeld);

// The engine loop's pitch at signed forward speed `speed`: an idle note at standstill rising
// to 1 at `topSpeed`, either way round; never 0, which would hold the loop silent.
float enginePitch(float speed, float topSpeed);

}  // namespace cr
