/*
 * Keeps a body's settings in its own fields and passes work on the live Bullet body through the
 * physics world it is registered with. Setting changes are stored first and then reported with
 * bodyChanged, so they take effect at a later flush. Velocity, force and sleep calls go through
 * core(), which flushes first and therefore sees those changes. While there is no Bullet body,
 * velocities are held in fields and forces are dropped.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletCore.h"
#include "platform/physics/PhysicsWorld.h"

namespace cr {

RigidBody::RigidBody() = default;

// A copy is a new body with the same settings, at rest until it goes live.
RigidBody::RigidBody(const RigidBody& other)
    : Behaviour(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_),
      centerOfMass_(other.centerOfMass_) {}

// The world lists bodies by raw pointer, so one still registered must be taken out before its
// memory goes.
RigidBody::~RigidBody() {
    if (world_ != nullptr) {
        world_->removeBody(*this);
    }
}

void RigidBody::onEnable() {
    engine().get<PhysicsWorld>().addBody(*this);
}

void RigidBody::onDisable() {
    if (world_ != nullptr) {
        world_->removeBody(*this);
    }
}

// Flushing here means a caller never acts on a body with pending changes. The result is null
// outside a world, or when the flush leaves no Bullet body. Fetch it anew for each operation,
// since a later flush may rebuild the body.
BodyCore* RigidBody::core() const {
    if (world_ == nullptr) {
        return nullptr;
    }
    world_->flush();
    return core_ && core_->body ? core_.get() : nullptr;
}

void RigidBody::setMass(float mass) {
    mass_ = mass;
    if (world_ != nullptr) {
        world_->bodyChanged(*this);
    }
}

void RigidBody::setDrag(float drag) {
    drag_ = drag;
    if (world_ != nullptr) {
        world_->bodyChanged(*this);
    }
}

void RigidBody::setAngularDrag(float drag) {
    angularDrag_ = drag;
    if (world_ != nullptr) {
        world_->bodyChanged(*this);
    }
}

void RigidBody::setUseGravity(bool use) {
    useGravity_ = use;
    if (world_ != nullptr) {
        world_->bodyChanged(*this);
    }
}

// Setting the current value again returns early and so keeps the motion. A real switch clears both
// the stored and the live velocities, so speed from one mode doesn't carry into the other.
void RigidBody::setKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) {
        return;
    }
    isKinematic_ = kinematic;
    velocity_ = {};
    angularVelocity_ = {};
    if (BodyCore* c = core()) {
        c->body->setLinearVelocity(btVector3(0, 0, 0));
        c->body->setAngularVelocity(btVector3(0, 0, 0));
        // Rebuilt at once: Bullet files pairs by kind, so a change must re-enter the world.
        world_->bodyChanged(*this);
        world_->flush();
    }
}

void RigidBody::setConstraints(int freezeFlags) {
    constraints_ = freezeFlags;
    if (world_ != nullptr) {
        world_->bodyChanged(*this);
    }
}

void RigidBody::setCenterOfMass(Vec3 local) {
    centerOfMass_ = local;
    if (world_ != nullptr) {
        world_->bodyChanged(*this);
    }
}

// The local offset is turned by the object's rotation but not scaled. With position (10, 0, 0),
// offset (0, -0.5, 0) and a half turn about Z, the result is (10, 0.5, 0).
Vec3 RigidBody::worldCenterOfMass() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * centerOfMass_;
}

Vec3 RigidBody::velocity() const {
    if (BodyCore* c = core()) {
        return fromBt(c->body->getLinearVelocity());
    }
    return velocity_;
}

void RigidBody::setVelocity(Vec3 velocity) {
    if (BodyCore* c = core()) {
        // The linear factor cancels motion on frozen axes: factor (1, 0, 1) turns (2, 3, 4) into
        // (2, 0, 4). The body is then activated because a sleeping one would not be moved by the
        // step.
        c->body->setLinearVelocity(toBt(velocity) * c->body->getLinearFactor());
        c->body->activate();
        return;
    }
    velocity_ = velocity;
}

Vec3 RigidBody::angularVelocity() const {
    if (BodyCore* c = core()) {
        return fromBt(c->body->getAngularVelocity());
    }
    return angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 radiansPerSecond) {
    if (BodyCore* c = core()) {
        c->body->setAngularVelocity(toBt(radiansPerSecond) * c->body->getAngularFactor());
        c->body->activate();
        return;
    }
    angularVelocity_ = radiansPerSecond;
}

// Adds the turning part, spin cross arm, to the linear velocity. A spin of (0, 2, 0) at an arm of
// (1, 0, 0) contributes (0, 0, -2). Both branches measure the arm from the centre of mass in world
// axes.
Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
    if (BodyCore* c = core()) {
        return fromBt(c->body->getVelocityInLocalPoint(toBt(worldPoint - worldCenterOfMass())));
    }
    return velocity_ + cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    BodyCore* c = core();
    if (c == nullptr || isKinematic_) {
        return;
    }
    btRigidBody& rb = *c->body;
    rb.activate();
    switch (mode) {
        case ForceMode::Force:
            rb.applyCentralForce(toBt(force));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: an acceleration of 3 on
            // mass 2 becomes force 6. Forces build up until the step, while the impulse modes
            // below change velocity immediately.
            rb.applyCentralForce(toBt(force * mass_));
            break;
        case ForceMode::Impulse:
            rb.applyCentralImpulse(toBt(force));
            break;
        case ForceMode::VelocityChange:
            rb.applyCentralImpulse(toBt(force * mass_));
            break;
    }
}

void RigidBody::addRelativeForce(Vec3 localForce, ForceMode mode) {
    addForce(transform().rotation() * localForce, mode);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    BodyCore* c = core();
    if (c == nullptr || isKinematic_) {
        return;
    }
    btRigidBody& rb = *c->body;
    rb.activate();
    // Bullet expects the arm relative to the centre of mass, in world axes. A force applied
    // exactly there has a zero arm and adds no spin.
    btVector3 arm = toBt(worldPoint - worldCenterOfMass());
    switch (mode) {
        case ForceMode::Force:
            rb.applyForce(toBt(force), arm);
            break;
        case ForceMode::Acceleration:
            rb.applyForce(toBt(force * mass_), arm);
            break;
        case ForceMode::Impulse:
            rb.applyImpulse(toBt(force), arm);
            break;
        case ForceMode::VelocityChange:
            rb.applyImpulse(toBt(force * mass_), arm);
            break;
    }
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    BodyCore* c = core();
    if (c == nullptr || isKinematic_) {
        return;
    }
    btRigidBody& rb = *c->body;
    rb.activate();
    btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            rb.applyTorque(t);
            break;
        case ForceMode::Impulse:
            rb.applyTorqueImpulse(t);
            break;
        // Independent of inertia: change the spin directly, over one step or at once.
        case ForceMode::Acceleration:
            // The velocity is changed now by one fixed step's share, not queued as a torque, and
            // the angular factor keeps frozen axes still.
            rb.setAngularVelocity(rb.getAngularVelocity() +
                                  t * rb.getAngularFactor() * Time::kStepSeconds);
            break;
        case ForceMode::VelocityChange:
            rb.setAngularVelocity(rb.getAngularVelocity() + t * rb.getAngularFactor());
            break;
    }
}

void RigidBody::addRelativeTorque(Vec3 localTorque, ForceMode mode) {
    addTorque(transform().rotation() * localTorque, mode);
}

Vec3 RigidBody::position() const {
    return transform().position();
}
Quat RigidBody::rotation() const {
    return transform().rotation();
}

void RigidBody::setPosition(Vec3 position) {
    transform().setPosition(position);
    if (world_ != nullptr) {
        // Pending changes are built before the pose is pushed, so the push reaches the current
        // body rather than one about to be replaced.
        world_->flush();
        world_->pushBodyPose(*this);
    }
}

void RigidBody::setRotation(Quat rotation) {
    transform().setRotation(rotation);
    if (world_ != nullptr) {
        world_->flush();
        world_->pushBodyPose(*this);
    }
}

void RigidBody::movePosition(Vec3 position) {
    BodyCore* c = core();
    if (c == nullptr || !isKinematic_) {
        setPosition(position);
        return;
    }
    // Position and rotation share one target. The first move call fills the half it wasn't given
    // from the current transform; a later one leaves that half alone, so movePosition and
    // moveRotation combine in either order.
    if (!c->hasMoveTarget) {
        c->moveRotation = transform().rotation();
    }
    c->hasMoveTarget = true;
    c->watch.list();  // placed at the next step like a moved transform
    c->movePosition = position;
}

// Only a kinematic body with a live core gets a target for the next step; otherwise the rotation
// is set at once.
void RigidBody::moveRotation(Quat rotation) {
    BodyCore* c = core();
    if (c == nullptr || !isKinematic_) {
        setRotation(rotation);
        return;
    }
    if (!c->hasMoveTarget) {
        c->movePosition = transform().position();
    }
    c->hasMoveTarget = true;
    c->watch.list();  // placed at the next step like a moved transform
    c->moveRotation = rotation.normalized();
}

bool RigidBody::isSleeping() const {
    BodyCore* c = core();
    return c != nullptr && c->body->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::wakeUp() {
    if (BodyCore* c = core()) {
        // The true argument forces activation, since a plain activate() does nothing to static or
        // kinematic bodies.
        c->body->activate(true);
    }
}

}  // namespace cr
