#pragma once
// The game's own car controller: drives four wheel suspensions straight from the button and
// stick input, with a steering curve over speed, a speed limit held by reverse torque, the
// nitro boost with a wider camera, pivoting when slow or reversing, a dead stop when braking
// from forward motion, checkpoint counting for recovery, and the finish and game over reports.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Curve.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace cr {

class Car : public Behaviour {
public:
    float maxTorque = 50;
    float brakeForce = 0;
    Handle<GameObject> centerOfMass;
    Handle<ParticleSystem> fire;
    std::vector<Handle<WheelCollider>> wheelColliders;
    std::vector<Handle<GameObject>> tireMeshes;
    static inline Handle<Car> Static;
    Handle<RigidBody> m_rigidBody;
    float steer = 0;
    float accelerate = 0;
    int boostervalue = 1;
    float speedLimit = 0;
    float carDotProduct = 0;
    float start_ = 0;  // "start" in scene files: steering angle at curve value 0
    float End = 0;
    float Lerpvalue = 0;
    float turnAngle = 0;
    Handle<Camera> carCam;
    float TargetCameraFov = 75;
    float originalCamFov = 0;
    float finalAngle = 0;
    Curve steerCurve;
    bool doOnce = true;
    // Class-wide; each car sets it back to 0 when it starts, so a level starts its own count.
    static inline int checkPointCount = 0;
    float lastTimeIncrease = 0;
    float speedBoostChange = 0.1f;
    bool checkedChances = false;

    void start() override;
    void update() override;
    void fixedUpdate() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;
    void onTriggerEnter(Collider& other) override;

    void ResetCarStateToStart();
    void FallDowntoGround();

    // The body's velocity along its forward axis.
    float forwardSpeed() const;

    static void describe(Describe<Car>& d) {
        d.field("maxTorque", &Car::maxTorque)
            .field("brakeForce", &Car::brakeForce)
            .field("centerOfMass", &Car::centerOfMass)
            .field("fire", &Car::fire)
            .field("wheelColliders", &Car::wheelColliders)
            .field("tireMeshes", &Car::tireMeshes)
            .field("speedLimit", &Car::speedLimit)
            .field("start", &Car::start_)
            .field("End", &Car::End)
            .field("TargetCameraFov", &Car::TargetCameraFov)
            .field("steerCurve", &Car::steerCurve)
            .field("speedBoostChange", &Car::speedBoostChange)
            .operation("ResetCarStateToStart", &Car::ResetCarStateToStart)
            .operation("FallDowntoGround", &Car::FallDowntoGround);
    }

private:
    WheelCollider* wheel(std::size_t index) const;
    void boost(float stepSeconds);
    void finish();
    void setFire(bool on);
};

}  // namespace cr
