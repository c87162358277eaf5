#pragma once
// A body moved by physics. Its shape is the union of the solid colliders on its object and
// below it (down to the next body). Each step the world writes the body's pose into its
// object's transform; a transform the game moved since then teleports the body first.
// A kinematic body holds still where the game puts it and pushes dynamic bodies it meets.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Unshared.h"

namespace cr {

class PhysicsWorld;
struct BodyCore;

class RigidBody : public Behaviour {
public:
    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float mass() const { return mass_; }
    void setMass(float mass);
    // Linear and angular drag: the share of velocity lost per second (0 = none).
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);
    bool isKinematic() const { return isKinematic_; }
    // Entering or leaving the kinematic state stops the body.
    void setKinematic(bool kinematic);
    int constraints() const { return constraints_; }  // Freeze flags
    void setConstraints(int freezeFlags);
    // In the object's local space.
    Vec3 centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(Vec3 local);
    Vec3 worldCenterOfMass() const;

    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    Vec3 angularVelocity() const;  // radians per second, world axes
    void setAngularVelocity(Vec3 radiansPerSecond);
    Vec3 pointVelocity(Vec3 worldPoint) const;

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(Vec3 localTorque, ForceMode mode = ForceMode::Force);

    // Teleports: body and transform change at once; the velocity stays.
    Vec3 position() const;
    void setPosition(Vec3 position);
    Quat rotation() const;
    void setRotation(Quat rotation);
    // For kinematic bodies: travel there during the next step, pushing what is in the way.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

    static void describe(Describe<RigidBody>& d) {
        d.field("mass", &RigidBody::mass_)
            .field("drag", &RigidBody::drag_)
            .field("angularDrag", &RigidBody::angularDrag_)
            .field("useGravity", &RigidBody::useGravity_)
            .field("isKinematic", &RigidBody::isKinematic_)
            .field("constraints", &RigidBody::constraints_)
            .field("centerOfMass", &RigidBody::centerOfMass_);
    }

private:
    friend class PhysicsWorld;

    // Null while the body is not simulated (disabled or inactive).
    BodyCore* core() const;

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int constraints_ = Freeze::None;
    Vec3 centerOfMass_;
    // Kept while not simulated, handed to the body when it is built.
    Vec3 velocity_;
    Vec3 angularVelocity_;
    PhysicsWorld* world_ = nullptr;
    Unshared<BodyCore> core_;
};

}  // namespace cr
