#pragma once
// A wheel on a spring, attached to the nearest rigid body above it. Its object's position is
// the top of the suspension; the wheel centre hangs up to `suspensionDistance` below it along
// the object's down axis. Each step a ray from the top finds the ground (ignoring its own body
// and triggers); the spring, the motor, the brake and the tyre push the body at the contact.
// Tyre: grip cancels sideways sliding up to `sidewaysFriction` x load; motor and brake push
// along the wheel up to `forwardFriction` x load; both share one friction circle.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class Collider;
class PhysicsWorld;
class RigidBody;

struct WheelHit {
    Vec3 point;              // world position where the tyre touches
    Vec3 normal;             // ground normal there
    Vec3 forwardDir;         // the tyre's rolling direction on the ground
    Vec3 sidewaysDir;        // to the tyre's right, on the ground
    float force = 0;         // suspension force, newtons
    float forwardSlip = 0;   // ground speed along forwardDir, metres per second
    float sidewaysSlip = 0;  // ground speed along sidewaysDir, metres per second
    Collider* collider = nullptr;
};

class WheelCollider : public Behaviour {
public:
    // Set by the driving code every step.
    float motorTorque = 0;  // newton-metres; negative drives backwards
    float brakeTorque = 0;  // newton-metres, >= 0
    float steerAngle = 0;   // degrees about the wheel's up axis; positive turns right

    // Shape and tuning.
    float radius = 0.35f;
    float suspensionDistance = 0.3f;
    float suspensionSpring = 25000;    // newtons per metre of compression
    float suspensionDamper = 3000;     // newtons per metre per second
    float forwardFriction = 1.0f;      // grip along the wheel, times the load
    float sidewaysFriction = 1.0f;     // grip across the wheel, times the load
    float rollingResistance = 0.015f;  // times the load, against the rolling
    Vec3 center;                       // offset of the suspension top in the object's space

    WheelCollider() = default;
    WheelCollider(const WheelCollider& other);
    ~WheelCollider() override;

    bool isGrounded() const { return grounded_; }
    // False (and `hit` untouched) while airborne.
    bool getGroundHit(WheelHit& hit) const;
    // Where the wheel centre is and how it is turned (steer and spin), for the visible wheel.
    void getWorldPose(Vec3& position, Quat& rotation) const;
    float rpm() const { return rpm_; }
    // 0 fully compressed .. 1 fully extended (1 in the air).
    float suspensionTravel() const { return travel_; }
    RigidBody* attachedRigidBody() const;
    std::uint64_t id() const { return id_; }

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<WheelCollider>& d) {
        d.field("radius", &WheelCollider::radius)
            .field("suspensionDistance", &WheelCollider::suspensionDistance)
            .field("suspensionSpring", &WheelCollider::suspensionSpring)
            .field("suspensionDamper", &WheelCollider::suspensionDamper)
            .field("forwardFriction", &WheelCollider::forwardFriction)
            .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
            .field("rollingResistance", &WheelCollider::rollingResistance)
            .field("center", &WheelCollider::center)
            .field("motorTorque", &WheelCollider::motorTorque)
            .field("brakeTorque", &WheelCollider::brakeTorque)
            .field("steerAngle", &WheelCollider::steerAngle);
    }

private:
    friend class PhysicsWorld;

    // One physics step: suspension, tyre forces, then the state the game reads.
    void simulate(PhysicsWorld& world, float stepSeconds, int wheelsOnBody);
    void becomeAirborne();

    std::uint64_t id_ = 0;
    PhysicsWorld* world_ = nullptr;
    Handle<RigidBody> body_;
    bool grounded_ = false;
    WheelHit hit_;
    Handle<Collider> hitCollider_;
    float travel_ = 1.0f;
    float rpm_ = 0;
    float spinDegrees_ = 0;
};

}  // namespace cr
