// The physics service's registration and building: colliders, bodies and wheels joining and
// leaving the world, and the Bullet objects built for them. Guarantees: what changed is built
// before the next step or query, colliders in id order and bodies in registration order, so
// Bullet sees the same world every run; a body keeps its speeds through a rebuild. Algorithm:
// changes only mark their collider or body; flush attaches the colliders (a solid one to its
// body, the rest standing alone) and then rebuilds each marked body as one compound.
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

namespace {

// Bullet's drag keeps (1 - d)^t of the velocity after t seconds; ours loses d per second.
float bulletDamping(float dragPerSecond) {
    // Bullet is handed a per-second figure, so the share kept in one step is raised to the number
    // of steps in a second. With a step of 0.02 s, a drag of 1 keeps 0.98 a step; 0.98 to the 50th
    // is about 0.364, so Bullet gets about 0.636.
    float kept = 1.0f - dragPerSecond * Time::kStepSeconds;
    // A drag that would take the whole speed in one step becomes full damping. Going on would feed
    // pow a zero or negative base, and a negative one gives NaN for a fractional exponent.
    if (kept <= 0) {
        return 1.0f;
    }
    return std::clamp(1.0f - std::pow(kept, 1.0f / Time::kStepSeconds), 0.0f, 1.0f);
}

// The last three arguments are the flag bits for each axis, not coordinates. Flags PositionX |
// PositionZ give (0, 1, 0), which Bullet multiplies into motion so that only y stays free.
Vec3 freezeFactor(int flags, int x, int y, int z) {
    return {(flags & x) ? 0.0f : 1.0f, (flags & y) ? 0.0f : 1.0f, (flags & z) ? 0.0f : 1.0f};
}

}  // namespace

PhysicsWorld::PhysicsWorld() : core_(std::make_unique<WorldCore>()) {
    core_->world.setGravity(toBt(gravity_));
}

// Colliders go before bodies because detaching a solid one writes to its owner's part lists, which
// live in the body's core. Each Bullet object leaves the world before it is freed, since the world
// holds plain pointers.
PhysicsWorld::~PhysicsWorld() {
    // Components that outlive the service (a test tearing down out of order) must not call in.
    for (Collider* c : colliders_) {
        detachCollider(*c);
        c->world_ = nullptr;
        c->core_.reset();
    }
    for (RigidBody* b : bodies_) {
        if (b->core_ && b->core_->body) {
            core_->world.removeRigidBody(b->core_->body.get());
        }
        b->world_ = nullptr;
        b->core_.reset();
    }
    for (WheelCollider* w : wheels_) {
        w->world_ = nullptr;
    }
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    gravity_ = gravity;
    core_->world.setGravity(toBt(gravity));
    // Bullet's own world call passes over sleeping bodies, so each body is set here and woken.
    // Otherwise a crate asleep on the floor would stay there after gravity turned upwards.
    for (RigidBody* b : bodies_) {
        if (b->core_ && b->core_->body) {
            b->core_->body->setGravity(b->useGravity_ ? toBt(gravity) : btVector3(0, 0, 0));
            b->core_->body->activate();
        }
    }
}

// ---- registration -------------------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.world_ == this) {
        return;
    }
    // An id is given once and kept when the collider leaves, so one that is disabled and enabled
    // again returns to its old place: with 1, 3 and 4 listed, a returning 2 goes before 3.
    if (collider.id_ == 0) {
        collider.id_ = nextId_++;
    }
    collider.world_ = this;
    collider.core_.reset(std::make_unique<ColliderCore>());
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), collider.id_,
                               [](const Collider* c, std::uint64_t v) { return c->id_ < v; });
    colliders_.insert(at, &collider);
    // This must follow the setting of world_ and the fresh core, because the call ignores a
    // collider that lacks either.
    colliderChanged(collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.world_ != this) {
        return;
    }
    // Detaching needs the core, so it comes before the reset. The collider is also taken off the
    // dirty list, or the next flush would follow a pointer to an object that may be gone.
    detachCollider(collider);
    std::erase(colliders_, &collider);
    std::erase(dirtyColliders_, &collider);
    collider.world_ = nullptr;
    collider.core_.reset();
    if (!unloading_) {
        deliverExitsOf(collider);
    } else {
        // The forgotten pairs are dropped here, so tearing down a scene reports no exits to
        // objects that are themselves being removed.
        tracker_.forget(collider.id_);
    }
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    ColliderCore* core = collider.core_.get();
    // The flag keeps a collider from being queued twice, however many changes come between two
    // flushes. Flush clears it just before attaching.
    if (collider.world_ != this || core == nullptr || core->dirty) {
        return;
    }
    core->dirty = true;
    dirtyColliders_.push_back(&collider);
}

void PhysicsWorld::addBody(RigidBody& body) {
    if (body.world_ == this) {
        return;
    }
    body.world_ = this;
    body.core_.reset(std::make_unique<BodyCore>());
    body.core_->info.body = &body;
    BodyCore& core = *body.core_;
    core.transform = &body.transform();
    // Unlike a collider's id, this number is new at every registration, and the body goes to the
    // end of bodies_. A body that leaves and returns is therefore built after those that stayed.
    core.order = nextBodyOrder_++;
    core.watch.moved = &movedBodies_;
    core.watch.core = &core;
    core.transform->watch(core.watch);
    // Listed once, so the first step looks at it whatever the transform's state.
    core.watch.list();
    body.core_->info.bodyCore = body.core_.get();
    bodies_.push_back(&body);
    bodyChanged(body);
    // Colliders already at or below this object may be static or belong to a body higher up.
    // Marking them makes the next flush choose their owner again.
    markSubtreeColliders(body.gameObject());
}

void PhysicsWorld::removeBody(RigidBody& body) {
    if (body.world_ != this) {
        return;
    }
    BodyCore& core = *body.core_;
    if (core.body) {
        // The live speeds are saved in the component before the Bullet body goes, so if the body
        // is added again its first build starts from them.
        body.velocity_ = fromBt(core.body->getLinearVelocity());
        body.angularVelocity_ = fromBt(core.body->getAngularVelocity());
        core_->world.removeRigidBody(core.body.get());
    }
    // Parts must lose their owner here, since detaching one later would otherwise look into a body
    // that has left. Slots may already be null from an earlier detach.
    for (Collider* part : core.parts) {
        if (part != nullptr && part->core_) {
            part->core_->owner = nullptr;
        }
    }
    std::erase(bodies_, &body);
    std::erase(dirtyBodies_, &body);
    Transform::unwatch(core.watch);
    core.watch.drop();
    body.world_ = nullptr;
    // Triggers that followed it forget it before anything can read the stale pointer.
    for (Collider* c : colliders_) {
        if (c->core_->owner == &body) {
            c->core_->owner = nullptr;
            c->core_->info.body = nullptr;
        }
    }
    // Marking only queues the colliders. At the next flush ownerFor passes over this body, whose
    // world_ is now null, so they join a body further up or stand alone.
    markSubtreeColliders(body.gameObject());
    body.core_.reset();
}

void PhysicsWorld::bodyChanged(RigidBody& body) {
    BodyCore* core = body.core_.get();
    if (body.world_ != this || core == nullptr || core->dirty) {
        return;
    }
    core->dirty = true;
    dirtyBodies_.push_back(&body);
}

void PhysicsWorld::addWheel(WheelCollider& wheel) {
    if (wheel.world_ == this) {
        return;
    }
    if (wheel.id_ == 0) {
        // Wheels draw from the same counter as colliders, so an id is never shared between the two
        // kinds. Nothing is marked dirty, as a wheel has no Bullet object to build.
        wheel.id_ = nextId_++;
    }
    wheel.world_ = this;
    auto at = std::lower_bound(wheels_.begin(), wheels_.end(), wheel.id_,
                               [](const WheelCollider* w, std::uint64_t v) { return w->id_ < v; });
    wheels_.insert(at, &wheel);
}

void PhysicsWorld::removeWheel(WheelCollider& wheel) {
    std::erase(wheels_, &wheel);
    wheel.world_ = nullptr;
}

// The walk does not stop at a nested body. Colliders under one are attached again to the same
// owner, which costs that body a rebuild but leaves the ownership right.
void PhysicsWorld::markSubtreeColliders(GameObject& root) {
    for (Collider* c : root.getComponents<Collider>()) {
        colliderChanged(*c);
    }
    for (GameObject* child : root.children()) {
        markSubtreeColliders(*child);
    }
}

RigidBody* PhysicsWorld::ownerFor(const Collider& collider) const {
    if (collider.alwaysStatic()) {
        return nullptr;
    }
    // The search starts at the collider's own object and climbs, so the nearest body wins. Bodies
    // that are not registered here are passed over, which lets a collider fall through to one
    // higher up.
    for (GameObject* o = &collider.gameObject(); o != nullptr; o = o->parent()) {
        for (RigidBody* b : o->getComponents<RigidBody>()) {
            if (b->world_ == this) {
                return b;
            }
        }
    }
    return nullptr;
}

// ---- building -----------------------------------------------------------------------------

void PhysicsWorld::flush() {
    if (dirtyColliders_.empty() && dirtyBodies_.empty()) {
        return;
    }
    // Colliders first: attaching one marks its body for a rebuild.
    std::vector<Collider*> colliders;
    colliders.swap(dirtyColliders_);
    std::sort(colliders.begin(), colliders.end(),
              [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
    for (Collider* c : colliders) {
        if (c->world_ == this && c->core_) {
            c->core_->dirty = false;
            attachCollider(*c);
        }
    }
    // Attaching has added to this list, but the loop below goes by each body's dirty flag, so the
    // marks are not lost. Clearing it earlier would leave entries behind and make the next flush
    // run for nothing.
    dirtyBodies_.clear();
    // Registration order, so Bullet sees bodies in the same order every run.
    std::vector<RigidBody*> bodies = bodies_;
    for (RigidBody* b : bodies) {
        if (b->world_ == this && b->core_ && b->core_->dirty) {
            b->core_->dirty = false;
            rebuildBody(*b);
        }
    }
}

void PhysicsWorld::detachCollider(Collider& collider) {
    ColliderCore* core = collider.core_.get();
    if (core == nullptr) {
        return;
    }
    if (core->object) {
        core_->world.removeCollisionObject(core->object.get());
        core->object.reset();
        core->shape.reset();
        // This is raised whenever a standalone object leaves or joins the world, here and in
        // buildStandalone.
        standaloneStale_ = true;
    }
    if (RigidBody* owner = core->owner; owner != nullptr && owner->core_) {
        auto& parts = owner->core_->parts;
        auto it = std::find(parts.begin(), parts.end(), &collider);
        // The slot is emptied, not erased, because the old compound stays in the world until the
        // rebuild and its child indices must still match childPart. Removing B from A, B, C leaves
        // A, null, C. A trigger is never found in parts, so taking one off causes no rebuild.
        if (it != parts.end()) {
            *it = nullptr;
            for (Collider*& child : owner->core_->childPart) {
                if (child == &collider) {
                    child = nullptr;
                }
            }
            bodyChanged(*owner);
        }
    }
    core->owner = nullptr;
    core->info = {};
}

void PhysicsWorld::attachCollider(Collider& collider) {
    // Starting from a detached state lets this run again for any change. Without it a solid
    // collider would appear twice in its body's parts.
    detachCollider(collider);
    ColliderCore& core = *collider.core_;
    RigidBody* owner = ownerFor(collider);
    // A trigger keeps its owner too, though it never enters the compound: it gets its own object
    // and follows the body.
    core.owner = owner;
    if (owner != nullptr && !collider.isTrigger_) {
        owner->core_->parts.push_back(&collider);
        bodyChanged(*owner);
        return;
    }
    buildStandalone(collider);
}

void PhysicsWorld::buildStandalone(Collider& collider) {
    ColliderCore& core = *collider.core_;
    const Transform& t = collider.transform();
    core.shape = buildShape(collider.shapeDescription(), t.lossyScale());
    // With no shape the collider stays registered but has no Bullet object, so it touches nothing
    // until a later change builds one.
    if (!core.shape) {
        return;
    }
    core.info = ObjectInfo{};
    // With the owner recorded here, the pair filter sees the same body on both sides and keeps a
    // trigger from reporting the body it rides on.
    core.info.body = core.owner;
    core.info.collider = &collider;
    core.info.trigger = collider.isTrigger_;
    core.info.layer = collider.gameObject().collisionLayer();
    core.info.meets = collider.gameObject().collisionMask();
    core.object = std::make_unique<btCollisionObject>();
    core.transform = &collider.transform();
    standaloneStale_ = true;
    btCollisionObject& object = *core.object;
    object.setCollisionShape(core.shape->shape.get());
    // Bullet keeps this raw pointer, so the core must stay at its address for as long as the
    // object exists.
    object.setUserPointer(&core.info);
    int flags = collider.isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    int group = btBroadphaseProxy::StaticFilter;
    // Leaving out the static bit means two static objects fail the filter's group and mask test at
    // once, and no pair is kept for them.
    int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
    if (core.owner != nullptr) {
        // A trigger riding on a body: moved by us every step, never asleep.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        group = btBroadphaseProxy::KinematicFilter;
        mask = btBroadphaseProxy::AllFilter;
        object.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Asleep like Bullet's own static bodies: a pair of it and a sleeping body is skipped.
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        object.setActivationState(ISLAND_SLEEPING);
    }
    object.setCollisionFlags(flags);
    const btTransform& offset = core.shape->offset;
    core.shapeAtPose =
        offset.getOrigin() == btVector3(0, 0, 0) && offset.getBasis() == btMatrix3x3::getIdentity();
    // A sphere counts only when it has no offset. One offset by (1, 0, 0) swings to (0, 0, -1)
    // when its object turns 90 degrees about y, so its bounds do move.
    core.turnsInPlace =
        core.shapeAtPose && core.shape->shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
    // The pose remembered is the object's own, without the shape's offset, so it can be compared
    // directly with the transform later.
    core.lastPosition = t.position();
    core.lastRotation = t.rotation();
    btTransform pose = toBt(core.lastPosition, core.lastRotation) * core.shape->offset;
    object.setWorldTransform(pose);
    object.setInterpolationWorldTransform(pose);
    core_->world.addCollisionObject(&object, group, mask);
}

void PhysicsWorld::rebuildBody(RigidBody& body) {
    BodyCore& core = *body.core_;
    Vec3 velocity = body.velocity_;
    Vec3 angular = body.angularVelocity_;
    // The component's stored speeds serve the first build. Once a Bullet body exists its speeds
    // are the current ones, and they must be read before it is destroyed.
    if (core.body) {
        velocity = fromBt(core.body->getLinearVelocity());
        angular = fromBt(core.body->getAngularVelocity());
        core_->world.removeRigidBody(core.body.get());
        core.body.reset();
    }
    std::erase(core.parts, nullptr);
    // Parts were appended in the order they were attached, so sorting makes the compound's child
    // order depend on ids alone.
    std::sort(core.parts.begin(), core.parts.end(),
              [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });

    const Transform& t = body.transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    Quat toLocal = rotation.inverse();
    Vec3 com = body.centerOfMass_;

    core.shapes.clear();
    core.childPart.clear();
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(core.parts.size()));
    for (Collider* part : core.parts) {
        const Transform& pt = part->transform();
        auto holder = buildShape(part->shapeDescription(), pt.lossyScale());
        if (!holder) {
            continue;
        }
        // Bullet takes a body's origin as its centre of mass, so parts are placed relative to that
        // point. For an unturned body at (10, 0, 0) with its centre at (0, 0.5, 0), a part at (10,
        // 2, 0) lands at (0, 1.5, 0).
        Vec3 local = toLocal * (pt.position() - position) - com;
        btTransform frame = toBt(local, (toLocal * pt.rotation()).normalized()) * holder->offset;
        compound->addChildShape(frame, holder->shape.get());
        // A part without a shape was skipped before this point, so childPart and the compound's
        // children grow together and keep the same indices. The holder is kept as well, because
        // the compound does not own its child shapes.
        core.childPart.push_back(part);
        core.shapes.push_back(std::move(holder));
    }

    // Bullet reads zero mass as a body that forces cannot move, which suits a kinematic one. The
    // small floor keeps a dynamic body with zero or negative mass from becoming immovable.
    float mass = body.isKinematic_ ? 0.0f : std::max(body.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (core.childPart.empty()) {
        // A body with no solid parts still falls and turns like a small ball.
        core.shape = std::make_unique<btEmptyShape>();
        if (mass > 0) {
            // This is a solid ball's 0.4 m r² with a radius of 0.5; a mass of 2 gives 0.2 on each
            // axis. Zero inertia would leave the body unable to turn.
            float i = 0.4f * mass * 0.25f;
            inertia = btVector3(i, i, i);
        }
    } else {
        if (mass > 0) {
            compound->calculateLocalInertia(mass, inertia);
        }
        core.shape = std::move(compound);
    }

    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, core.shape.get(), inertia);
    info.m_linearDamping = bulletDamping(body.drag_);
    info.m_angularDamping = bulletDamping(body.angularDrag_);
    // The Bullet body sits at the centre of mass, not at the object's origin, which matches the
    // shift taken off each part above.
    btTransform pose = toBt(position + rotation * com, rotation);
    info.m_startWorldTransform = pose;
    core.body = std::make_unique<btRigidBody>(info);
    btRigidBody& rb = *core.body;
    core.info.layer = body.gameObject().collisionLayer();
    core.info.meets = body.gameObject().collisionMask();
    rb.setUserPointer(&core.info);
    rb.setInterpolationWorldTransform(pose);
    rb.setLinearFactor(toBt(
        freezeFactor(body.constraints_, Freeze::PositionX, Freeze::PositionY, Freeze::PositionZ)));
    rb.setAngularFactor(toBt(
        freezeFactor(body.constraints_, Freeze::RotationX, Freeze::RotationY, Freeze::RotationZ)));
    if (!body.useGravity_) {
        // The flag has to be set before the body is added, because adding gives the world's
        // gravity to every dynamic body without it.
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    if (body.isKinematic_) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // This too comes before adding: Bullet puts zero-mass bodies to sleep as they join, but
        // leaves this state alone.
        rb.setActivationState(DISABLE_DEACTIVATION);
    }
    // Bullet's default groups keep kinematic bodies away from static objects, static triggers
    // included; the pair filter above applies the game's own rules instead.
    int group =
        body.isKinematic_ ? btBroadphaseProxy::KinematicFilter : btBroadphaseProxy::DefaultFilter;
    core_->world.addRigidBody(&rb, group, btBroadphaseProxy::AllFilter);
    if (!body.useGravity_) {
        rb.setGravity(btVector3(0, 0, 0));
    }
    if (!body.isKinematic_) {
        // The factors strip speed along frozen axes, so (3, 1, 0) with PositionX frozen becomes
        // (0, 1, 0). Otherwise a body frozen while moving would keep drifting.
        rb.setLinearVelocity(toBt(velocity) * rb.getLinearFactor());
        rb.setAngularVelocity(toBt(angular) * rb.getAngularFactor());
    }
    core.lastPosition = position;
    core.lastRotation = rotation;
    // The body has just been placed at its transform's pose, so a move target still waiting from
    // before the rebuild is dropped.
    core.hasMoveTarget = false;
}

// ---- scenes -------------------------------------------------------------------------------

void PhysicsWorld::sceneUnloading(Engine& /*engine*/, Scene& /*scene*/) {
    // From here until sceneLoaded, removeCollider forgets contacts without reporting them.
    unloading_ = true;
}

void PhysicsWorld::sceneLoaded(Engine& /*engine*/, Scene& /*scene*/) {
    unloading_ = false;
    // Pairs left from the old scene would otherwise come out as exits at the next update, naming
    // colliders that no longer exist.
    tracker_.clear();
}

}  // namespace cr
