/*
 * Casts a ray straight down from the car each frame and lets the result drive both the door
 * animation and how the body is turned back to level. Collisions are handled apart from that, with
 * their own time stamp to space out sounds and effects. start() has to cache the body and car
 * first; without a body the doors still move but the righting is skipped.
 */
#include "gameplay/CarRayControl.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/WheelCollider.h"
#include "state/SoundController.h"

namespace cr {

namespace {

constexpr float kGroundRay = 5.0f;
constexpr float kDoorCloseSeconds = 1.5f;
constexpr float kAirPull = 0.31f;
constexpr float kGroundPull = 0.3f;
constexpr float kHitGapSeconds = 0.5f;
constexpr float kHitEffectSeconds = 2.0f;

// The rotation with the same heading about world up and no pitch or roll.
Quat upright(Quat rotation) {
    const Vec3 forward = rotation * Vec3::forward();
    if (std::abs(forward.x) < 1e-6f && std::abs(forward.z) < 1e-6f) {
        return Quat::identity();  // pointing straight up or down: no heading to keep
    }
    // With x as the first argument the angle is measured from +z towards +x: a forward of (1, 0,
    // 0) gives 90 degrees.
    return Quat::angleAxis(std::atan2(forward.x, forward.z) * kRadToDeg, Vec3::up());
}

}  // namespace

void CarRayControl::start() {
    rigidbody = gameObject().getComponent<RigidBody>();
    carControl = gameObject().getComponent<Car>();
    if (SoundController* s = SoundController::Static.get()) {
        s->playSoundFromName("start");
    }
}

void CarRayControl::setDoors(bool open) {
    if (Animator* animator = Playeranimator.get()) {
        animator->setBool("doorState", open);
    }
}

void CarRayControl::update() {
    const float now = static_cast<float>(time().levelTime());
    RigidBody* body = rigidbody.get();
    RaycastFilter filter;
    // The ray starts at the car's own position, so its own colliders could otherwise count as
    // ground.
    filter.ignoreBody = body;
    const bool ground = engine()
                            .get<PhysicsWorld>()
                            .raycast(transform().position(), {0, -1, 0}, kGroundRay, filter)
                            .has_value();
    if (ground) {
        carInAir = false;
        // Every airborne frame renews lastOpenTime, so the wait runs from the last of them:
        // airborne until 10.0 s, the doors close on the first frame past 11.5 s.
        if (now - lastOpenTime > kDoorCloseSeconds) {
            setDoors(false);
            lastOpenTime = now;
        }
    } else {
        carInAir = true;
        setDoors(true);
        lastOpenTime = now;
    }

    if (body == nullptr) {
        return;
    }
    const Quat current = body->rotation();
    if (carInAir) {
        const Car* car = carControl.get();
        const WheelCollider* first = car != nullptr && !car->wheelColliders.empty()
                                         ? car->wheelColliders.front().get()
                                         : nullptr;
        // A ray that finds nothing is not enough: the first wheel must also be off the ground, and
        // without a car or wheel there is no righting in the air.
        if (first != nullptr && !first->isGrounded()) {
            body->setRotation(slerp(current, upright(current), kAirPull));
        }
    } else {
        // The pull is a share per frame, not per second: a 30 degree tilt becomes 21, then 14.7.
        body->setRotation(slerp(current, upright(current), kGroundPull));
    }
}

void CarRayControl::onCollisionEnter(const Collision& collision) {
    const float now = static_cast<float>(time().levelTime());
    if (now - lastHitSoundTime <= kHitGapSeconds) {
        return;
    }
    if (SoundController* s = SoundController::Static.get()) {
        s->playSoundFromName("carHit");
    }
    // Stamped before the "Finish" test, so touching such an object also uses up the gap for the
    // next hit.
    lastHitSoundTime = now;
    const GameObject* original = hitParticleTemplate.get();
    if (original == nullptr || collision.gameObject->name().find("Finish") != std::string::npos) {
        return;
    }
    for (const ContactPoint& contact : collision.contacts) {
        GameObject& copy = scene().instantiate(*original, contact.point, Quat::identity());
        scene().destroy(copy, kHitEffectSeconds);
    }
}

}  // namespace cr
