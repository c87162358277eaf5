/*
 * Drives the car in fixed steps and handles its recovery and finish. Each fixedUpdate reads the
 * input, lets boost override the throttle and multiplier, then sets steering, torque and pivoting
 * from them; update only copies wheel poses to the tire meshes. Hitting the bounds costs a chance
 * and calls ResetCarStateToStart, which holds the body kinematic at a recovery point until the
 * delayed FallDowntoGround releases it. The doOnce flag ties these together: it is cleared while a
 * recovery runs, so further bounds contacts are not charged.
 */
#include "vehicle/Car.h"

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "state/LevelHud.h"
#include "state/LevelRoute.h"
#include "state/SoundController.h"
#include "vehicle/InputController.h"

namespace cr {

namespace {

constexpr float kBoostEnergy = 0.1f;  // lower than the boost button's 0.2 to start
constexpr float kSlowSpeed = 1.0f;
constexpr float kCheckpointGapSeconds = 1.0f;
constexpr float kFallSeconds = 0.1f;

// Matches any part of the name, case included, so "Container (3)" counts as a "Container".
bool has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

SoundController* sound() {
    return SoundController::Static.get();
}

}  // namespace

// Gives null for an index past the list as well as for an empty handle, so callers need one check.
// Wheels 0 and 1 are the ones fixedUpdate steers and drives.
WheelCollider* Car::wheel(std::size_t index) const {
    return index < wheelColliders.size() ? wheelColliders[index].get() : nullptr;
}

// Signed: negative when rolling backwards, and sideways sliding adds nothing. Moving at 10 in a
// direction 60 degrees off forward gives 5.
float Car::forwardSpeed() const {
    const RigidBody* body = m_rigidBody.get();
    return body != nullptr ? dot(body->velocity(), transform().forward()) : 0.0f;
}

void Car::start() {
    m_rigidBody = gameObject().getComponent<RigidBody>();
    if (RigidBody* body = m_rigidBody.get()) {
        if (GameObject* marker = centerOfMass.get()) {
            body->setCenterOfMass(marker->transform().localPosition());
        }
    }
    Static = this;
    checkPointCount = 0;  // a level starts from its own first checkpoint
    carCam = Camera::main(scene());
    if (Camera* cam = carCam.get()) {
        // Remembered because boost widens the view and needs this value to ease back to.
        originalCamFov = cam->fieldOfView;
    }
}

void Car::update() {
    for (std::size_t i = 0; i < 4 && i < tireMeshes.size(); ++i) {
        GameObject* mesh = tireMeshes[i].get();
        const WheelCollider* w = wheel(i);
        if (mesh == nullptr || w == nullptr) {
            continue;
        }
        Vec3 position;
        Quat rotation;
        w->getWorldPose(position, rotation);
        mesh->transform().setPosition(position);
        mesh->transform().setRotation(rotation);
    }
}

void Car::setFire(bool on) {
    if (ParticleSystem* flame = fire.get()) {
        flame->emissionEnabled = on;
    }
}

// Must run after the input is read and before torque and steering are worked out, since it
// overwrites accelerate and sets boostervalue for both. The boost ends once the energy is down to
// kBoostEnergy, even if isbooster is still set.
void Car::boost(float dt) {
    const InputController* input = InputController::Static.get();
    LevelHud* ui = LevelHud::current.get();
    Camera* cam = carCam.get();
    RigidBody* body = m_rigidBody.get();
    if (input != nullptr && input->isbooster && ui != nullptr && ui->nitroEnergy() > kBoostEnergy) {
        accelerate = 1;
        boostervalue = 2;
        if (body != nullptr) {
            body->addForce(transform().forward() * speedBoostChange, ForceMode::Acceleration);
        }
        if (ui->nitroEnergy() > 0) {
            // With a spend rate of 30 and a step of 0.02 s, one step takes 30 / 300 * 0.02 = 0.002
            // of the energy.
            ui->setNitroEnergy(ui->nitroEnergy() - ui->nitroSpendRate() / 300.0f * dt);
        }
        setFire(true);
        if (SoundController* s = sound()) {
            s->playNitrousSound();
        }
        if (cam != nullptr) {
            // Closes a share of the remaining gap each step, so the view eases in: at a step of
            // 0.02 s the share is 0.04, and 60 moves to 60.6 on the way to 75.
            cam->fieldOfView = lerp(cam->fieldOfView, TargetCameraFov, 2 * dt);
        }
        return;
    }
    setFire(false);
    if (SoundController* s = sound()) {
        s->stopNitrousSound();
    }
    boostervalue = 1;
    if (cam != nullptr) {
        cam->fieldOfView = lerp(cam->fieldOfView, originalCamFov, 3 * dt);
    }
}

void Car::fixedUpdate() {
    RigidBody* body = m_rigidBody.get();
    if (body == nullptr) {
        return;
    }
    const float dt = time().stepSeconds();
    const InputController* input = InputController::Static.get();
    steer = input != nullptr ? input->HorizontalAxis : 0.0f;
    accelerate = input != nullptr ? input->VerticalAxis : 0.0f;

    boost(dt);

    float v = forwardSpeed();
    carDotProduct = Lerpvalue = v;
    if (SoundController* s = sound()) {
        // Half throttle at speed 1.5 gives 0.5 * 1.5 = 0.75. Full throttle at any forward speed is
        // held at 1, and reverse throttle while moving forward gives a negative pitch.
        s->pichvolume = std::clamp(accelerate * (v / 3 + 1), -1.0f, 1.0f);
    }

    // The curve's value at this speed picks a point between the two angles: with start_ 30, End 10
    // and a curve value of 0.5 the angle is 20. Half steer then gives 10, or 20 while boosting.
    turnAngle = lerp(start_, End, clamp01(steerCurve.evaluate(v)));
    finalAngle = turnAngle * steer * static_cast<float>(boostervalue);
    const float booster = static_cast<float>(boostervalue);
    v = forwardSpeed();
    carDotProduct = v;
    for (std::size_t i = 0; i < 2; ++i) {
        if (WheelCollider* w = wheel(i)) {
            w->steerAngle = finalAngle;
            // At the limit the motor works against the motion, whatever the throttle.
            w->motorTorque =
                v < speedLimit ? accelerate * maxTorque * booster : -maxTorque * booster;
        }
    }

    if (accelerate < 0) {
        body->setRotation(body->rotation() * Quat::angleAxis(-steer / 3, Vec3::up()));
        const WheelCollider* front = wheel(0);
        // Only a car with wheel 0 on the ground stops dead; in the air it keeps its velocity.
        if (v > kSlowSpeed && front != nullptr && front->isGrounded()) {
            body->setVelocity({0, 0, 0});
        }
    } else if (accelerate > 0.1f && v < kSlowSpeed) {
        // VelocityChange ignores mass, so any car gets the same shove of 1 per step until it
        // reaches kSlowSpeed.
        body->addForce(transform().forward() * 1.0f, ForceMode::VelocityChange);
    } else if (accelerate == 0) {
        // Replaces the torque set above. Over the speed limit that was the full reverse torque, so
        // a car with no throttle coasts instead of being held back.
        for (std::size_t i = 0; i < 2; ++i) {
            if (WheelCollider* w = wheel(i)) {
                w->motorTorque = 0;
                w->brakeTorque = 0;
            }
        }
    }
    // Needs exactly full throttle, which boost also sets. The speed may be negative here, so a car
    // rolling backwards pivots too.
    if (v < kSlowSpeed && accelerate == 1) {
        body->setRotation(body->rotation() * Quat::angleAxis(steer, Vec3::up()));
    }

    LevelHud* ui = LevelHud::current.get();
    // Game over comes below zero, so a car with 0 chances left still drives on. checkedChances
    // keeps this block from running again in later steps.
    if (ui != nullptr && ui->chancesLeft() < 0 && !checkedChances) {
        // The level's controller watches the same count; one report per level between them.
        LevelRoute* game = LevelRoute::current.get();
        if (game == nullptr || !game->chancesReported()) {
            ui->showGameOver();
        }
        if (game != nullptr) {
            game->markChancesReported();
        }
        body->setVelocity({0, 0, 0});
        checkedChances = true;
    }
}

void Car::onCollisionEnter(const Collision& collision) {
    const std::string& name = collision.gameObject->name();
    RigidBody* body = m_rigidBody.get();
    if (has(name, "Bounds") && doOnce) {
        if (body != nullptr) {
            body->setVelocity({0, 0, 0});
            body->setAngularVelocity({0, 0, 0});
        }
        // Cleared before the reset so that more bounds contacts during the recovery cost no
        // further chance. FallDowntoGround sets it again, as does touching a container or the
        // starting location.
        doOnce = false;
        if (LevelHud* ui = LevelHud::current.get()) {
            ui->loseChance();
        }
        ResetCarStateToStart();
    }
    if (has(name, "Container") || has(name, "StartingLocation")) {
        doOnce = true;
    } else if (has(name, "LevelFinish")) {
        finish();
    }
}

void Car::finish() {
    if (LevelHud* ui = LevelHud::current.get()) {
        ui->showFinish();
    }
    if (RigidBody* body = m_rigidBody.get()) {
        body->setVelocity({0, 0, 0});
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (WheelCollider* w = wheel(i)) {
            w->motorTorque = 0;
            w->brakeTorque = 10 * brakeForce;
        }
    }
    if (SoundController* s = sound()) {
        s->pichvolume = 0;
        s->stopNitrousSound();
    }
    setFire(false);
    // Without this the next fixedUpdate would write motor torque and pitch from the input again,
    // undoing the stop above.
    setEnabled(false);
}

void Car::onCollisionExit(const Collision& collision) {
    if (has(collision.gameObject->name(), "Container")) {
        if (LevelHud* ui = LevelHud::current.get()) {
            ui->countRecovery();
        }
        doOnce = true;
    }
}

void Car::onTriggerEnter(Collider& other) {
    const float now = static_cast<float>(time().levelTime());
    // After a checkpoint counted at 5.0 s, one touched at 5.8 s is ignored but stays enabled, so
    // it can still count later. lastTimeIncrease begins at 0, so nothing counts up to level time 1
    // either.
    if (!has(other.gameObject().name(), "CheckPoint") ||
        now - lastTimeIncrease <= kCheckpointGapSeconds) {
        return;
    }
    if (SoundController* s = sound()) {
        s->playSoundFromName("CheckPoint");
    }
    checkPointCount += 1;
    other.setEnabled(false);  // each checkpoint counts once
    lastTimeIncrease = now;
}

void Car::ResetCarStateToStart() {
    RigidBody* body = m_rigidBody.get();
    if (body != nullptr) {
        body->setVelocity({0, 0, 0});
        body->setAngularVelocity({0, 0, 0});
        // Kinematic keeps gravity and contacts from moving the body while it is being placed.
        body->setKinematic(true);
    }
    doOnce = false;
    invoke("FallDowntoGround", kFallSeconds);
    const LevelRoute* game = LevelRoute::current.get();
    const int count = game != nullptr ? static_cast<int>(game->recoveryPoints().size()) : 0;
    // Entry 0 serves a car that has passed no checkpoint. With 3 recovery points a count of 5
    // becomes 2, the last entry; with none it becomes -1, which selects no point below.
    if (checkPointCount > count - 1) {
        checkPointCount = count - 1;
    }
    // A level without checkpoints leaves the car where it is rather than failing the step.
    GameObject* point =
        count > 0 && checkPointCount >= 0
            ? game->recoveryPoints()[static_cast<std::size_t>(checkPointCount)].get()
            : nullptr;
    if (point != nullptr) {
        const Vec3 position = point->transform().position();
        const Quat rotation = point->transform().localRotation();
        if (body != nullptr) {
            body->setPosition(position);
            body->setRotation(rotation);
        } else {
            transform().setPosition(position);
            transform().setRotation(rotation);
        }
    }
    if (LevelHud* ui = LevelHud::current.get()) {
        ui->setNitroEnergy(1.0f);
    }
}

// Ends the hold begun by ResetCarStateToStart. The motor torque is cleared so the wheels do not
// start with what was set during the hold, and bounds contacts count again.
void Car::FallDowntoGround() {
    if (RigidBody* body = m_rigidBody.get()) {
        body->setKinematic(false);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        if (WheelCollider* w = wheel(i)) {
            w->motorTorque = 0;
        }
    }
    doOnce = true;
}

}  // namespace cr
