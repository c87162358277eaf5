/*
 * Simulates one wheel as a ray cast down from the suspension top. Each step, simulate turns the
 * hit distance into spring load, the sliding speed at the contact into tyre forces, and pushes the
 * body there; it then stores the contact, travel and spin that getGroundHit and getWorldPose read.
 * Without a hit the wheel becomes airborne and no force is applied. Enabling registers the wheel
 * with the physics world, disabling removes it and clears the contact.
 */
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace cr {

// A copy keeps the tuning and the commands, and starts in the air.
WheelCollider::WheelCollider(const WheelCollider& other)
    : Behaviour(other),
      motorTorque(other.motorTorque),
      brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle),
      radius(other.radius),
      suspensionDistance(other.suspensionDistance),
      suspensionSpring(other.suspensionSpring),
      suspensionDamper(other.suspensionDamper),
      forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction),
      rollingResistance(other.rollingResistance),
      center(other.center) {}

WheelCollider::~WheelCollider() {
    if (world_ != nullptr) {
        world_->removeWheel(*this);
    }
}

void WheelCollider::onEnable() {
    engine().get<PhysicsWorld>().addWheel(*this);
}

void WheelCollider::onDisable() {
    if (world_ != nullptr) {
        world_->removeWheel(*this);
    }
    becomeAirborne();
}

// Prefers the stored body and searches upwards only when that handle is empty.
RigidBody* WheelCollider::attachedRigidBody() const {
    if (RigidBody* b = body_.get()) {
        return b;
    }
    return gameObject().getComponentInParent<RigidBody>();
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    if (!grounded_) {
        return false;
    }
    hit = hit_;
    // simulate leaves hit_.collider null and keeps the collider in a handle, which is resolved
    // here at the time of the call.
    hit.collider = hitCollider_.get();
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    Quat frame = t.rotation();
    Vec3 top = t.position() + frame * center;
    // Half extended with a suspensionDistance of 0.3, the centre sits 0.15 below the top.
    position = top - frame * Vec3::up() * (travel_ * suspensionDistance);
    // Order matters: the spin about the axle applies first, then the steering, then the object's
    // rotation, so the axle turns with the steering.
    rotation = (frame * Quat::angleAxis(steerAngle, Vec3::up()) *
                Quat::angleAxis(spinDegrees_, Vec3::right()))
                   .normalized();
}

void WheelCollider::becomeAirborne() {
    grounded_ = false;
    travel_ = 1.0f;
    hit_ = {};
    hitCollider_.reset();
}

void WheelCollider::simulate(PhysicsWorld& world, float stepSeconds, int wheelsOnBody) {
    RigidBody* body = body_.get();
    const Transform& t = transform();
    Quat frame = t.rotation();
    Vec3 up = frame * Vec3::up();
    Vec3 top = t.position() + frame * center;
    // The ray must cover the full extension plus the radius, because it meets the ground at the
    // tyre's bottom, not at the wheel centre.
    float reach = suspensionDistance + radius;
    RaycastFilter filter;
    filter.ignoreBody = body;
    filter.ignoreObject = body != nullptr ? &body->gameObject() : &gameObject();
    std::optional<RaycastHit> ground = world.raycast(top, -up, reach, filter);
    if (!ground) {
        becomeAirborne();
        rpm_ *= 0.99f;  // a free wheel slowly stops spinning
        // One rpm is 6 degrees per second. fmod keeps the angle small so it does not lose
        // precision over time.
        spinDegrees_ = std::fmod(spinDegrees_ + rpm_ * 6.0f * stepSeconds, 360.0f);
        return;
    }

    grounded_ = true;
    // With the default sizes (reach 0.65) and a hit at 0.5, the centre is 0.15 down, travel is 0.5
    // and compression is 0.15, giving a spring force of 3750 N.
    float centreDistance = ground->distance - radius;
    travel_ =
        suspensionDistance > 0 ? std::clamp(centreDistance / suspensionDistance, 0.0f, 1.0f) : 0.0f;
    // Past full compression the spring keeps pushing harder: a crude bump stop.
    float compression = reach - ground->distance;

    Vec3 groundVelocity =
        ground->rigidBody ? ground->rigidBody->pointVelocity(ground->point) : Vec3{};
    // Measured relative to the ground, so a wheel resting on a moving body does not count as
    // sliding.
    Vec3 slide = (body ? body->pointVelocity(ground->point) : Vec3{}) - groundVelocity;
    float closing = -dot(slide, up);
    // Closing is positive while the body sinks towards the ground, which adds load. The floor at
    // zero stops a fast rebound from pulling the body down.
    float load = std::max(0.0f, suspensionSpring * compression + suspensionDamper * closing);

    Vec3 normal = ground->normal;
    Vec3 heading = Quat::angleAxis(steerAngle, up) * (frame * Vec3::forward());
    // Removes the part of the heading that points into or out of the ground, so drive and braking
    // act along the slope.
    Vec3 forward = (heading - normal * dot(heading, normal)).normalized();
    Vec3 sideways = cross(normal, forward);
    float alongSpeed = dot(slide, forward);
    float acrossSpeed = dot(slide, sideways);

    if (body != nullptr && !body->isKinematic() && stepSeconds > 0) {
        // The mass this wheel answers for: forces that would reverse the slide are capped.
        float share = body->mass() / static_cast<float>(std::max(1, wheelsOnBody));
        // The force that changes this wheel's share by 1 m/s within one step: 1200 kg on four
        // wheels is 300 kg each, so 15000 N at a 0.02 s step.
        float stopsSlide = share / stepSeconds;
        float across = -acrossSpeed * stopsSlide;
        float drive = radius > 0 ? motorTorque / radius : 0.0f;
        float afterDrive = alongSpeed + drive / stopsSlide;
        float resist =
            (radius > 0 ? std::max(0.0f, brakeTorque) / radius : 0.0f) + rollingResistance * load;
        // Resistance works against the speed the motor would leave and is capped at what brings it
        // to zero, so brakes hold the wheel still instead of driving it backwards.
        resist = std::min(resist, std::abs(afterDrive) * stopsSlide);
        float along = drive - std::copysign(resist, afterDrive);
        // One friction circle: what grip cannot hold is lost in proportion.
        float gripAlong = std::max(0.0f, forwardFriction) * load;
        float gripAcross = std::max(0.0f, sidewaysFriction) * load;
        along = gripAlong > 0 ? along : 0.0f;
        across = gripAcross > 0 ? across : 0.0f;
        // Above 1 the combined demand exceeds the grip. Wanting 3000 along and 4000 across with
        // 4000 of grip each way gives 1.25, so they shrink to 2400 and 3200. A direction without
        // grip is left out to avoid dividing by zero.
        float used = std::hypot(gripAlong > 0 ? along / gripAlong : 0.0f,
                                gripAcross > 0 ? across / gripAcross : 0.0f);
        if (used > 1) {
            along /= used;
            across /= used;
        }
        Vec3 push = up * load + forward * along + sideways * across;
        body->addForceAtPosition(push, ground->point);
        // Ground that is itself a body receives the opposite push.
        if (ground->rigidBody != nullptr) {
            ground->rigidBody->addForceAtPosition(-push, ground->point);
        }
    }

    // Recorded even when no force was applied, so a wheel on a kinematic body still reports its
    // contact and turns.
    hit_.point = ground->point;
    hit_.normal = normal;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = sideways;
    hit_.force = load;
    hit_.forwardSlip = alongSpeed;
    hit_.sidewaysSlip = acrossSpeed;
    hitCollider_.reset(ground->collider);
    // Spin follows the ground speed alone: 7 m/s on a 0.35 radius is 20 radians per second, about
    // 191 rpm.
    float spin = radius > 0 ? alongSpeed / radius : 0.0f;  // radians per second
    rpm_ = spin * 60.0f / (2.0f * kPi);
    spinDegrees_ = std::fmod(spinDegrees_ + spin * kRadToDeg * stepSeconds, 360.0f);
}

}  // namespace cr
