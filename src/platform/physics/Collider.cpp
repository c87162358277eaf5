/*
 * Ties a collider's life to the physics world: enabling registers it, and disabling or destroying
 * it takes it out. While it is registered, changes only queue it for rebuilding, and the world
 * does the work at its next flush. A null world_ means the collider is not registered.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletCore.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"

namespace cr {

Collider::Collider() = default;

// A copy is a new collider: its own id and no place in the world until it goes live.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger_(other.isTrigger_), center_(other.center_) {}

// Covers destruction while still registered, which would leave the world holding a dangling
// pointer.
Collider::~Collider() {
    if (world_ != nullptr) {
        world_->removeCollider(*this);
    }
}

void Collider::onEnable() {
    engine().get<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (world_ != nullptr) {
        world_->removeCollider(*this);
    }
}

void Collider::setTrigger(bool trigger) {
    if (isTrigger_ != trigger) {
        isTrigger_ = trigger;
        shapeChanged();
    }
}

void Collider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

void Collider::shapeChanged() {
    if (world_ == nullptr) {
        return;
    }
    // A solid part lives inside its body's compound shape, so the body must be rebuilt too. If the
    // collider has just become a trigger, detaching it during the flush marks the old body
    // instead.
    if (core_ && core_->owner != nullptr && !isTrigger_) {
        world_->bodyChanged(*core_->owner);
    }
    world_->colliderChanged(*this);
}

// Owners are assigned during a flush, so pending changes are applied first to avoid a stale
// answer.
RigidBody* Collider::attachedRigidBody() const {
    if (world_ != nullptr) {
        world_->flush();
    }
    return core_ ? core_->owner : nullptr;
}

Transform& Collision::transform() const {
    return gameObject->transform();
}
GameObject& RaycastHit::gameObject() const {
    return collider->gameObject();
}
Transform& RaycastHit::transform() const {
    return collider->gameObject().transform();
}

}  // namespace cr
