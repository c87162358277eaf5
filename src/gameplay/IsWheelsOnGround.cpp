#include "gameplay/IsWheelsOnGround.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace cr {

void IsWheelsOnGround::start() {
    StartPoin = scene().findWithTag("StartPoint");
    if (colliders.size() < kWheels) {
        engine().log().warning(gameObject().path() +
                               ": IsWheelsOnGround needs four wheels in colliders; it stays idle");
    }
}

void IsWheelsOnGround::update() {
    // Without its four wheels the watcher cannot tell the car is airborne; it does nothing
    // rather than send a misconfigured car back to the start every frame.
    if (colliders.size() < kWheels) {
        return;
    }
    if (allWheelsGrounded()) {
        timeTicks = 0;
        showSkidmarks(true);
    } else {
        timeTicks += kTicksPerFrame;
        showSkidmarks(false);
    }
    if (timeTicks > kTicksLimit) {
        isstartpointonce = true;
    }
    if (isstartpointonce) {
        returnToStartPoint();
        isstartpointonce = false;
    }
}

bool IsWheelsOnGround::allWheelsGrounded() const {
    for (int i = 0; i < kWheels; ++i) {
        const WheelCollider* wheel = colliders[static_cast<std::size_t>(i)].get();
        if (wheel == nullptr || !wheel->isGrounded()) {
            return false;
        }
    }
    return true;
}

void IsWheelsOnGround::returnToStartPoint() {
    GameObject* vehicle = gameObject().parent();
    GameObject* startPoint = StartPoin.get();
    if (vehicle == nullptr || startPoint == nullptr) {
        return;
    }
    // The start point's local rotation becomes the vehicle's world rotation; speed is kept.
    vehicle->transform().setPosition(startPoint->transform().position());
    vehicle->transform().setRotation(startPoint->transform().localRotation());
}

void IsWheelsOnGround::showSkidmarks(bool on) {
    if (GameObject* marks = Skidmarks.get()) {
        marks->setActive(on);
    }
}

}  // namespace cr
