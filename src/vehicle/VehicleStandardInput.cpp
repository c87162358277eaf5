/*
 * Once per physics step the button flags become input amounts, driveCommand turns those and the
 * signed speed into throttle and brake, and the controller and the engine loop's pitch are
 * updated. Recovery is a separate path: a contact or a message holds the body kinematic, on a
 * checkpoint if there is one, and a delayed call releases it. doOnce ties the two ends together:
 * it stays false from the hold to the release, so further contacts in between cost no chance.
 */
#include "vehicle/VehicleStandardInput.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneManager.h"
#include "state/LevelHud.h"
#include "state/LevelRoute.h"
#include "state/SoundController.h"

namespace cr {

namespace {

constexpr float kMaxForward = 5;
constexpr float kHandbrake = 50;
constexpr float kStandstill = 0.1f;  // speeds and commands within this count as none
constexpr float kEaseRate = 10;      // per second
constexpr float kReleaseDelay = 0.1f;
constexpr float kIdlePitch = 0.5f;

}  // namespace

DriveCommand driveCommand(bool continuous, float forwardInput, float reverseInput, float speed,
                          bool reverseHeld) {
    if (!continuous) {
        if (reverseHeld) {
            return {-reverseInput, 0};
        }
        return {forwardInput, reverseInput};
    }
    // Speed 3 with reverse at 1 gives throttle 0 and brake 1; once the speed is down to 0.1 the
    // next branch drives backwards instead.
    if (speed > kStandstill) {
        return {forwardInput, reverseInput};
    }
    // Tested before forward, so with both buttons held at standstill the vehicle backs up.
    if (reverseInput > kStandstill) {
        return {-reverseInput, 0};
    }
    if (forwardInput > kStandstill) {
        // Speed -3 with forward at 1 gives brake 1; from -0.1 upwards the same button becomes
        // throttle.
        if (speed < -kStandstill) {
            return {0, forwardInput};
        }
        return {forwardInput, 0};
    }
    return {0, 0};
}

float enginePitch(float speed, float topSpeed) {
    // A top speed of 0 counts as standstill, which avoids the division. At half the top speed the
    // pitch is 0.5 + 0.5 * 0.5 = 0.75, and beyond the top speed the clamp holds it at 1.
    const float share = topSpeed > 0 ? std::abs(speed) / topSpeed : 0.0f;
    return kIdlePitch + (1 - kIdlePitch) * std::clamp(share, 0.0f, 1.0f);
}

void VehicleStandardInput::onEnable() {
    if (!target) {
        target.reset(gameObject().getComponent<VehicleController>());
    }
}

void VehicleStandardInput::update() {
    if (!target) {
        return;
    }
    // A press shows for one frame, which may contain no physics step, so the flag keeps it until
    // fixedUpdate has used it.
    if (engine().get<Input>().getKeyDown(resetVehicleKey)) {
        m_doReset = true;
    }
}

void VehicleStandardInput::fixedUpdate() {
    VehicleController* controller = target.get();
    if (controller == nullptr) {
        return;
    }
    // Must come first: the command below is computed from the fields this refreshes.
    setMobileInput();
    const Input& input = engine().get<Input>();
    const bool controlHeld = input.getKey(Key::LeftControl) || input.getKey(Key::RightControl);
    const DriveCommand command =
        driveCommand(continuousForwardAndReverse, forwardInput, reverseInput,
                     controller->forwardSpeed(), controlHeld);
    controller->setSteer(steerInput);
    controller->setThrottle(command.throttle);
    controller->setBrake(command.brake);
    controller->setHandbrake(handbrakeInput);
    // Nothing else writes the pitch in a level on this controller; left at 0 the loop is mute.
    if (SoundController* sound = SoundController::Static.get()) {
        sound->pichvolume = enginePitch(controller->forwardSpeed(), controller->topSpeed);
    }
    if (m_doReset) {
        controller->resetVehicle();
        m_doReset = false;
    }
}

void VehicleStandardInput::setMobileInput() {
    // One step's worth of the ease towards full: it does not build up over steps.
    const float factor = std::min(1.0f, kEaseRate * time().stepSeconds());
    // With a step of 0.02 s the factor is 0.2 and a held button gives 5 * 0.2 = 1; with 0.01 s it
    // gives 0.5.
    forwardInput = speed ? std::clamp(lerp(0, kMaxForward, factor), 0.0f, kMaxForward) : 0.0f;
    reverseInput = reverseSp ? std::min(1.0f, kMaxForward * factor) : 0.0f;
    handbrakeInput = isBrake ? kHandbrake : 0.0f;
    setSteerInput();
}

void VehicleStandardInput::setSteerInput() {
    const float factor = std::min(1.0f, kEaseRate * time().stepSeconds());
    // The clamp drops the other side's sign, so a change of side starts again from straight.
    if (isLeft) {
        steerInput = std::clamp(lerp(steerInput, -1, factor), -1.0f, 0.0f);
    } else if (isRigh) {
        steerInput = std::clamp(lerp(steerInput, 1, factor), 0.0f, 1.0f);
    } else {
        steerInput = 0;
    }
}

void VehicleStandardInput::onCollisionEnter(const Collision& collision) {
    if (collision.gameObject->name().find("Bounds") == std::string::npos || !doOnce) {
        return;
    }
    if (RigidBody* rb = body()) {
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    doOnce = false;
    if (LevelHud* ui = LevelHud::current.get()) {
        ui->loseChance();
    }
    ResetCarStateToStart();
}

void VehicleStandardInput::ResetCarStateToStart() {
    RigidBody* rb = body();
    if (rb != nullptr) {
        rb->setVelocity({});
        rb->setAngularVelocity({});
    }
    doOnce = false;
    if (rb != nullptr) {
        rb->setKinematic(true);
    }
    // Scheduled by name, so renaming the method means changing this string too.
    invoke("FallDowntoGround", kReleaseDelay);
    placeOnCheckpoint();
    if (LevelHud* ui = LevelHud::current.get()) {
        ui->setNitroEnergy(1.0f);
    }
}

void VehicleStandardInput::placeOnCheckpoint() {
    const LevelRoute* game = LevelRoute::current.get();
    if (game == nullptr || game->recoveryPoints().empty()) {
        return;  // a level without recovery points: the vehicle is held where it is
    }
    // An empty list would make this -1, and std::clamp needs a low bound no higher than the high
    // one, hence the early return above. With 3 points a count of 5 becomes 2.
    const int last = static_cast<int>(game->recoveryPoints().size()) - 1;
    // Below 0 would index outside the list as surely as above the end.
    checkPointCount = std::clamp(checkPointCount, 0, last);
    GameObject* point = game->recoveryPoints()[static_cast<std::size_t>(checkPointCount)].get();
    if (point == nullptr) {
        return;
    }
    // The checkpoint's rotation relative to its parent, taken as the vehicle's world rotation.
    transform().setPosition(point->transform().position());
    transform().setRotation(point->transform().localRotation());
}

void VehicleStandardInput::FallDowntoGround() {
    if (RigidBody* rb = body()) {
        rb->setKinematic(false);
    }
    if (LevelHud* ui = LevelHud::current.get()) {
        ui->countRecovery();
    }
    // From here a contact with the bounds costs a chance again.
    doOnce = true;
}

void VehicleStandardInput::crossBtnScript() {
    engine().get<SceneManager>().loadScene(0);
}

RigidBody* VehicleStandardInput::body() const {
    return gameObject().getComponent<RigidBody>();
}

}  // namespace cr
