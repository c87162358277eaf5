// One physics step and the poses on either side of it. Guarantees: what the game moved since
// the last step is placed in Bullet before it (in registration order, as Bullet's broadphase
// takes them), wheels act before the solve, awake bodies write their poses back after it, and
// the step's contacts are delivered last. Algorithm: moved bodies come from the watches on
// their transforms; the few standalone colliders are asked for their transform's version.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

void PhysicsWorld::physicsStep(Engine& /*engine*/, float stepSeconds) {
    step(stepSeconds);
}

void PhysicsWorld::step(float stepSeconds) {
    flush();
    pushGamePoses();
    simulateWheels(stepSeconds);
    for (RigidBody* b : bodies_) {
        if (const btRigidBody* rb = b->core_->body.get()) {
            if (rb->isActive()) {
                b->core_->velocityBeforeStep = fromBt(rb->getLinearVelocity());
                b->core_->spinBeforeStep = fromBt(rb->getAngularVelocity());
            } else {
                // Asleep: Bullet zeroed its speeds when it fell asleep, and whatever gives it
                // one wakes it first.
                b->core_->velocityBeforeStep = {};
                b->core_->spinBeforeStep = {};
            }
        }
    }
    // One fixed step of exactly stepSeconds: no substeps, no interpolation.
    core_->dispatcher.refreshed.clear();
    core_->world.stepSimulation(stepSeconds, 0, stepSeconds);
    ++stepCount_;
    pullBodyPoses();
    collectTouches();
    // Pairs that stay are worked out only when something hears them (see deliverChanges).
    const ContactTracker::Changes& changes = touchesKept_ && tracker_.unchangedSinceUpdate()
                                                 ? tracker_.noChanges()
                                                 : tracker_.update(touchingNow_, false);
    deliverChanges(changes);
}

void PhysicsWorld::pushBodyPose(RigidBody& body) {
    BodyCore& core = *body.core_;
    if (!core.body) {
        return;
    }
    btRigidBody& rb = *core.body;
    Transform& t = *core.transform;
    Vec3 com = body.centerOfMass_;
    if (core.hasMoveTarget) {
        // Only the target moves: Bullet derives the kinematic velocity from the difference.
        core.hasMoveTarget = false;
        t.setPosition(core.movePosition);
        t.setRotation(core.moveRotation);
        core.lastPosition = t.position();
        core.lastRotation = t.rotation();
        core.lastVersion = t.version();
        rb.setWorldTransform(toBt(core.lastPosition + core.lastRotation * com, core.lastRotation));
        rb.activate();
        return;
    }
    if (t.version() == core.lastVersion) {
        return;  // not moved by the game since the last push or pull
    }
    core.lastVersion = t.version();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    if (position == core.lastPosition && rotation == core.lastRotation) {
        return;
    }
    btTransform pose = toBt(position + rotation * com, rotation);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    if (body.isKinematic_) {
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.activate();
    core_->world.updateSingleAabb(&rb);
    core.lastPosition = position;
    core.lastRotation = rotation;
}

void PhysicsWorld::pushGamePoses() {
    // Bodies that moved, in the order a walk over all of them would have placed them: Bullet's
    // broadphase takes the updates in that order.
    if (!movedBodies_.empty()) {
        movingBodies_.swap(movedBodies_);
        movedBodies_.clear();
        auto byOrder = [](const BodyCore* x, const BodyCore* y) { return x->order < y->order; };
        if (!std::is_sorted(movingBodies_.begin(), movingBodies_.end(), byOrder)) {
            std::sort(movingBodies_.begin(), movingBodies_.end(), byOrder);
        }
        for (BodyCore* moved : movingBodies_) {
            moved->watch.listed = false;
            pushBodyPose(*moved->info.body);
        }
        movingBodies_.clear();
    }
    // Standalone colliders are few and mostly still, so each is asked for its version (a
    // watch would cost more on the ones that move every frame, spinning coins).
    if (standaloneStale_) {
        standaloneStale_ = false;
        standalone_.clear();
        for (Collider* c : colliders_) {
            if (c->core_->object) {
                standalone_.push_back(c->core_.get());
            }
        }
    }
    for (ColliderCore* standing : standalone_) {
        // Asked here rather than in the call: most never move, and the call costs more.
        if (standing->transform->version() != standing->lastVersion) {
            placeCollider(*standing);
        }
    }
}

void PhysicsWorld::placeCollider(ColliderCore& core) {
    const Transform& t = *core.transform;
    core.lastVersion = t.version();
    const Vec3 position = t.position();
    const Quat rotation = t.rotation();
    const bool moved = !(position == core.lastPosition);
    if (!moved && rotation == core.lastRotation) {
        return;
    }
    btTransform pose = toBt(position, rotation);
    if (!core.shapeAtPose) {
        pose = pose * core.shape->offset;
    }
    core.object->setWorldTransform(pose);
    core.object->setInterpolationWorldTransform(pose);
    // A turn that leaves the bounds where they were (a spinning coin's sphere) needs no
    // broadphase update; the bounds are worked out as Bullet's own update does. A sphere
    // at the object's pose that only turned has them where they were without asking.
    if (moved || !core.turnsInPlace) {
        btVector3 low;
        btVector3 high;
        core.shape->shape->getAabb(pose, low, high);
        const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                               gContactBreakingThreshold);
        low -= margin;
        high += margin;
        const btBroadphaseProxy* proxy = core.object->getBroadphaseHandle();
        if (proxy == nullptr || low != proxy->m_aabbMin || high != proxy->m_aabbMax) {
            core_->world.updateSingleAabb(core.object.get());
        }
    }
    if (moved) {
        core.lastPosition = position;  // compared only: an equal one may stay
    }
    core.lastRotation = rotation;
}

void PhysicsWorld::simulateWheels(float stepSeconds) {
    // Wheels on one body share its mass when they resolve sliding; count them first.
    std::vector<std::pair<const RigidBody*, int>> counts;
    std::vector<RigidBody*> owners(wheels_.size(), nullptr);
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider& w = *wheels_[i];
        RigidBody* body = w.body_.get();
        if (body == nullptr || body->world_ != this) {
            body = w.gameObject().getComponentInParent<RigidBody>();
            w.body_.reset(body != nullptr && body->world_ == this ? body : nullptr);
            body = w.body_.get();
        }
        owners[i] = body;
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& c) { return c.first == body; });
        if (it == counts.end()) {
            counts.emplace_back(body, 1);
        } else {
            ++it->second;
        }
    }
    std::vector<WheelCollider*> wheels = wheels_;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& c) { return c.first == owners[i]; });
        wheels[i]->simulate(*this, stepSeconds, it->second);
    }
}

void PhysicsWorld::pullBodyPoses() {
    for (RigidBody* b : bodies_) {
        BodyCore& core = *b->core_;
        if (!core.body || b->isKinematic_ || !core.body->isActive()) {
            continue;
        }
        const btTransform& pose = core.body->getWorldTransform();
        Quat rotation = fromBt(pose.getRotation()).normalized();
        Vec3 position = fromBt(pose.getOrigin()) - rotation * b->centerOfMass_;
        Transform& t = *core.transform;
        t.setPosition(position);
        t.setRotation(rotation);
        // Read back: the transform may round, and the next push compares exactly.
        core.lastPosition = t.position();
        core.lastRotation = t.rotation();
        core.lastVersion = t.version();
    }
}

}  // namespace cr
