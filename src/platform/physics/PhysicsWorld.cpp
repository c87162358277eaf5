#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletCore.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

namespace {

const ObjectInfo* infoOf(const btCollisionObject* object) {
    return static_cast<const ObjectInfo*>(object->getUserPointer());
}

bool isDynamic(const ObjectInfo* info) {
    return info->body != nullptr && !info->body->isKinematic();
}

// Decides which pairs Bullet may even look at, so that contacts follow the game's rules:
// nothing touches its own body; solid contacts need a dynamic body on one side (a kinematic
// car sliding over static ground reports nothing); a trigger needs a body on one side.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        bool collides = (a->m_collisionFilterGroup & b->m_collisionFilterMask) != 0 &&
                        (b->m_collisionFilterGroup & a->m_collisionFilterMask) != 0;
        if (!collides) {
            return false;
        }
        const ObjectInfo* x = infoOf(static_cast<const btCollisionObject*>(a->m_clientObject));
        const ObjectInfo* y = infoOf(static_cast<const btCollisionObject*>(b->m_clientObject));
        if (x == nullptr || y == nullptr) {
            return true;
        }
        if (x->body != nullptr && x->body == y->body) {
            return false;
        }
        // The layer matrix, as a filter group and mask: both sides must meet the other.
        if ((x->meets & (1u << y->layer)) == 0 || (y->meets & (1u << x->layer)) == 0) {
            return false;
        }
        if (x->trigger || y->trigger) {
            return x->body != nullptr || y->body != nullptr;
        }
        return isDynamic(x) || isDynamic(y);
    }
};

// Bullet's drag keeps (1 - d)^t of the velocity after t seconds; ours loses d per second.
float bulletDamping(float dragPerSecond) {
    float kept = 1.0f - dragPerSecond * Time::kStepSeconds;
    if (kept <= 0) {
        return 1.0f;
    }
    return std::clamp(1.0f - std::pow(kept, 1.0f / Time::kStepSeconds), 0.0f, 1.0f);
}

Vec3 freezeFactor(int flags, int x, int y, int z) {
    return {(flags & x) ? 0.0f : 1.0f, (flags & y) ? 0.0f : 1.0f, (flags & z) ? 0.0f : 1.0f};
}

bool isUnder(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

}  // namespace

namespace {

Collider* colliderOf(const btCollisionObject* object, int childIndex) {
    const ObjectInfo* info = infoOf(object);
    if (info == nullptr) {
        return nullptr;
    }
    if (info->collider != nullptr) {
        return info->collider;
    }
    if (info->bodyCore == nullptr) {
        return nullptr;
    }
    const auto& parts = info->bodyCore->childPart;
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= parts.size()) {
        return parts.size() == 1 ? parts[0] : nullptr;
    }
    return parts[static_cast<std::size_t>(childIndex)];
}

}  // namespace

// Bullet's default pools hold 4096 manifolds and algorithms, written through at start-up
// whether a run needs them or not; past a pool Bullet allocates as it goes, with the same
// results. 64 covers a level's usual contacts.
namespace {
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}
}  // namespace

namespace {

// Bullet damps and integrates every body before the collision pass, asleep or not. A sleeping
// body has no speed (Bullet zeroes it each step, and whatever sets one wakes it first), and
// the pose predicted here is only read for awake bodies and written afresh in a step before
// that, so skipping sleeping bodies changes nothing but the cost.
struct SleepAwareWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Our bodies carry no motion state, so Bullet's pass would only walk them.
    void synchronizeMotionStates() override {}

    // The object list changes only here; the walks below keep what they left out until then.
    void addCollisionObject(btCollisionObject* object, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
        listChanged_ = true;
    }
    void removeCollisionObject(btCollisionObject* object) override {
        btDiscreteDynamicsWorld::removeCollisionObject(object);
        listChanged_ = true;
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        listChanged_ = true;
    }
    void removeRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        listChanged_ = true;
    }

    // Bullet refreshes the bounds of the awake objects and saves the kinematic bodies' poses,
    // walking every object for it. A standalone static collider is neither: it is asleep from
    // the start and nothing wakes it (only a forced wake-up does, and none is ever made on
    // one), so both walks pass over the same objects without them.
    void updateAabbs() override {
        for (btCollisionObject* object : walked()) {
            if (m_forceUpdateAllAabbs || object->isActive()) {
                updateSingleAabb(object);
            }
        }
    }
    void saveKinematicState(btScalar timeStep) override {
        for (btCollisionObject* object : walked()) {
            btRigidBody* body = btRigidBody::upcast(object);
            if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING &&
                body->isKinematicObject()) {
                body->saveKinematicState(timeStep);
            }
        }
    }

protected:
    // A body asleep whose every pair is with a sleeping static is an island of its own that
    // stays asleep: Bullet's island pass only sets it asleep again, and the solve passes it
    // over. Such bodies are left out of the object list for those two passes, so a pile of
    // crates on the ground costs them nothing. So are the standalone statics, which are in no
    // island at all: the pass gives them no island and a companion below zero, which they
    // keep from the last pass, and the solve meets them only through contacts, as the fixed
    // body. The others keep their order, so every island keeps its root and the islands their
    // order; constraints and predictive contacts join islands in ways not looked at here, so
    // with any of them nothing is left out.
    void calculateSimulationIslands() override {
        leaveOutRestingBodies();
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
    void solveConstraints(btContactSolverInfo& info) override {
        btDiscreteDynamicsWorld::solveConstraints(info);
        restoreObjects();
    }
    void integrateTransforms(btScalar timeStep) override {
        restoreObjects();
        btDiscreteDynamicsWorld::integrateTransforms(timeStep);
    }

    void predictUnconstraintMotion(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticOrKinematicObject() && body->isActive()) {
                body->applyDamping(timeStep);
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
            }
        }
    }

private:
    std::vector<char> kept_;
    btAlignedObjectArray<btCollisionObject*> allObjects_;
    bool leftOut_ = false;
    std::vector<btCollisionObject*> walked_;  // the list without standalone statics, in order
    bool listChanged_ = true;

    // A collider of our own that stands still: a plain collision object, static, not moved by
    // a body. Bullet keeps it asleep, out of every island and solved as the fixed body.
    static bool standaloneStatic(const btCollisionObject* object) {
        return object->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
               object->isStaticObject() && !object->isKinematicObject();
    }

    const std::vector<btCollisionObject*>& walked() {
        if (listChanged_) {
            listChanged_ = false;
            walked_.clear();
            for (int i = 0; i < m_collisionObjects.size(); ++i) {
                if (!standaloneStatic(m_collisionObjects[i])) {
                    walked_.push_back(m_collisionObjects[i]);
                }
            }
        }
        return walked_;
    }

    void leaveOutRestingBodies() {
        if (leftOut_ || m_constraints.size() > 0 || m_predictiveManifolds.size() > 0) {
            return;
        }
        const int count = m_collisionObjects.size();
        kept_.assign(static_cast<std::size_t>(count), 0);
        auto keep = [&](const btCollisionObject* object) {
            int at = object->getWorldArrayIndex();
            if (at < 0 || at >= count || m_collisionObjects[at] != object) {
                return false;
            }
            kept_[static_cast<std::size_t>(at)] = 1;
            return true;
        };
        auto restingStatic = [](const btCollisionObject* object) {
            return object->isStaticObject() && object->getActivationState() == ISLAND_SLEEPING;
        };
        btOverlappingPairCache* cache = getPairCache();
        const int pairs = cache->getNumOverlappingPairs();
        const btBroadphasePair* pair = pairs > 0 ? cache->getOverlappingPairArrayPtr() : nullptr;
        for (int i = 0; i < pairs; ++i) {
            const auto* a =
                static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
            const auto* b =
                static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
            if ((!restingStatic(b) && !keep(a)) || (!restingStatic(a) && !keep(b))) {
                return;  // an object not where the list says: leave everything in
            }
        }
        // The list without its standalone statics, and without the bodies resting on statics.
        auto resting = [&](const btCollisionObject* object) {
            const int at = object->getWorldArrayIndex();
            if (at < 0 || at >= count || m_collisionObjects[at] != object) {
                return false;
            }
            return kept_[static_cast<std::size_t>(at)] == 0 &&
                   object->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                   !object->isStaticOrKinematicObject() &&
                   object->getActivationState() == ISLAND_SLEEPING;
        };
        const std::vector<btCollisionObject*>& candidates = walked();
        std::size_t left = 0;
        for (const btCollisionObject* object : candidates) {
            left += resting(object) ? 0 : 1;
        }
        if (left == static_cast<std::size_t>(count)) {
            return;
        }
        allObjects_.copyFromArray(m_collisionObjects);
        int to = 0;
        for (btCollisionObject* object : candidates) {
            if (!resting(object)) {
                m_collisionObjects[to++] = object;
            }
        }
        m_collisionObjects.resize(to);
        leftOut_ = true;
    }

    void restoreObjects() {
        if (leftOut_) {
            m_collisionObjects.copyFromArray(allObjects_);
            leftOut_ = false;
        }
    }
};

}  // namespace

// Notes the manifolds that its collision pass may have changed: those of the pairs it looked
// at. Bullet leaves a pair alone when neither side is awake, and only looking at a pair
// changes its manifolds (dropping a pair frees them), so every other manifold holds what it
// held after the last step.
struct NotingDispatcher : btCollisionDispatcher {
    explicit NotingDispatcher(btCollisionConfiguration* configuration)
        : btCollisionDispatcher(configuration) {
        setNearCallback(&NotingDispatcher::nearCallback);
    }

    std::vector<const btPersistentManifold*> refreshed;  // sorted once the pass is done
    btManifoldArray scratch;
    // Set when a manifold is made or dropped: the list's places may hold others since.
    bool listChanged = true;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override {
        listChanged = true;
        return btCollisionDispatcher::getNewManifold(b0, b1);
    }
    void releaseManifold(btPersistentManifold* manifold) override {
        listChanged = true;
        btCollisionDispatcher::releaseManifold(manifold);
    }

    // Bullet calls back for every pair and only then finds both sides asleep; a pile of
    // sleeping crates is passed over here with two loads a pair. Bullet's own walk never
    // drops a pair (its callback always keeps it), so this visits the same pairs in its order.
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        if (info.m_deterministicOverlappingPairs) {
            btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
            return;
        }
        btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (a->isActive() || b->isActive()) {
                nearCallback(pair, *this, info);
            }
        }
    }

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        auto* a = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        // Bullet looks only when a side is awake (and the two may collide at all): asking
        // just the first is cheaper and notes no fewer.
        bool looked = a->isActive() || b->isActive();
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        if (looked && pair.m_algorithm != nullptr) {
            auto& self = static_cast<NotingDispatcher&>(dispatcher);
            self.scratch.resize(0);
            pair.m_algorithm->getAllContactManifolds(self.scratch);
            for (int i = 0; i < self.scratch.size(); ++i) {
                self.refreshed.push_back(self.scratch[i]);
            }
        }
    }
};

struct WorldCore {
    btDefaultCollisionConfiguration configuration{poolSizes()};
    NotingDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SleepAwareWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    WorldCore() {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Bounds follow what moved: Bullet refreshes awake objects, and we refresh the ones
        // we place ourselves; sleeping bodies and still statics cost nothing per step.
        world.setForceUpdateAllAabbs(false);
    }
};

struct PhysicsWorld::Touch {
    ColliderPair pair;
    Vec3 point;
    Vec3 normalTowardFirst;
    float separation;
};

// Consecutive touches of one pair within one manifold's: [begin, end) of that slot's list.
struct PhysicsWorld::TouchRun {
    ColliderPair pair;
    std::uint32_t slot;
    std::uint32_t begin;
    std::uint32_t end;
};

// One place of Bullet's manifold list and the touches read from the manifold there, kept
// from step to step while the manifold stays in that place and Bullet leaves it alone.
struct PhysicsWorld::ManifoldTouches {
    const void* manifold = nullptr;
    std::vector<Touch> touches;
    std::vector<TouchRun> runs;
};

namespace {

// The hook a delivery calls, by phase and kind.
Hook contactHook(int phase, bool trigger) {
    static constexpr Hook kTrigger[] = {Hook::TriggerEnter, Hook::TriggerStay, Hook::TriggerExit};
    static constexpr Hook kSolid[] = {Hook::CollisionEnter, Hook::CollisionStay,
                                      Hook::CollisionExit};
    return trigger ? kTrigger[phase] : kSolid[phase];
}

bool anyListens(const GameObject* object, Hook hook) {
    if (object == nullptr) {
        return false;
    }
    for (const auto& c : object->components()) {
        if (c->classInfo().overrides(hook)) {
            return true;
        }
    }
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld() : core_(std::make_unique<WorldCore>()) {
    core_->world.setGravity(toBt(gravity_));
}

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
    for (RigidBody* b : bodies_) {
        if (b->core_ && b->core_->body) {
            b->core_->body->setGravity(b->useGravity_ ? toBt(gravity) : btVector3(0, 0, 0));
            b->core_->body->activate();
        }
    }
}

// ---- registration -------------------------------------------------------------------------

Collider* PhysicsWorld::colliderById(std::uint64_t id) const {
    auto it = std::lower_bound(colliders_.begin(), colliders_.end(), id,
                               [](const Collider* c, std::uint64_t v) { return c->id_ < v; });
    return it != colliders_.end() && (*it)->id_ == id ? *it : nullptr;
}

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.world_ == this) {
        return;
    }
    if (collider.id_ == 0) {
        collider.id_ = nextId_++;
    }
    collider.world_ = this;
    collider.core_.reset(std::make_unique<ColliderCore>());
    auto at = std::lower_bound(colliders_.begin(), colliders_.end(), collider.id_,
                               [](const Collider* c, std::uint64_t v) { return c->id_ < v; });
    colliders_.insert(at, &collider);
    colliderChanged(collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.world_ != this) {
        return;
    }
    detachCollider(collider);
    std::erase(colliders_, &collider);
    std::erase(dirtyColliders_, &collider);
    collider.world_ = nullptr;
    collider.core_.reset();
    if (!unloading_) {
        deliverExitsOf(collider);
    } else {
        tracker_.forget(collider.id_);
    }
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    ColliderCore* core = collider.core_.get();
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
    core.order = nextBodyOrder_++;
    core.watch.moved = &movedBodies_;
    core.watch.core = &core;
    core.transform->watch(core.watch);
    // Listed once, so the first step looks at it whatever the transform's state.
    core.watch.list();
    body.core_->info.bodyCore = body.core_.get();
    bodies_.push_back(&body);
    bodyChanged(body);
    markSubtreeColliders(body.gameObject());
}

void PhysicsWorld::removeBody(RigidBody& body) {
    if (body.world_ != this) {
        return;
    }
    BodyCore& core = *body.core_;
    if (core.body) {
        body.velocity_ = fromBt(core.body->getLinearVelocity());
        body.angularVelocity_ = fromBt(core.body->getAngularVelocity());
        core_->world.removeRigidBody(core.body.get());
    }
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
        standaloneStale_ = true;
    }
    if (RigidBody* owner = core->owner; owner != nullptr && owner->core_) {
        auto& parts = owner->core_->parts;
        auto it = std::find(parts.begin(), parts.end(), &collider);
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
    detachCollider(collider);
    ColliderCore& core = *collider.core_;
    RigidBody* owner = ownerFor(collider);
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
    if (!core.shape) {
        return;
    }
    core.info = ObjectInfo{};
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
    object.setUserPointer(&core.info);
    int flags = collider.isTrigger_ ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    int group = btBroadphaseProxy::StaticFilter;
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
    core.turnsInPlace =
        core.shapeAtPose && core.shape->shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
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
    if (core.body) {
        velocity = fromBt(core.body->getLinearVelocity());
        angular = fromBt(core.body->getAngularVelocity());
        core_->world.removeRigidBody(core.body.get());
        core.body.reset();
    }
    std::erase(core.parts, nullptr);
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
        Vec3 local = toLocal * (pt.position() - position) - com;
        btTransform frame = toBt(local, (toLocal * pt.rotation()).normalized()) * holder->offset;
        compound->addChildShape(frame, holder->shape.get());
        core.childPart.push_back(part);
        core.shapes.push_back(std::move(holder));
    }

    float mass = body.isKinematic_ ? 0.0f : std::max(body.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (core.childPart.empty()) {
        // A body with no solid parts still falls and turns like a small ball.
        core.shape = std::make_unique<btEmptyShape>();
        if (mass > 0) {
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
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }
    if (body.isKinematic_) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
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
        rb.setLinearVelocity(toBt(velocity) * rb.getLinearFactor());
        rb.setAngularVelocity(toBt(angular) * rb.getAngularFactor());
    }
    core.lastPosition = position;
    core.lastRotation = rotation;
    core.hasMoveTarget = false;
}

// ---- stepping -----------------------------------------------------------------------------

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

// ---- contacts -----------------------------------------------------------------------------

void PhysicsWorld::readManifold(const btPersistentManifold& manifold, std::uint32_t slot,
                                ManifoldTouches& into) {
    into.manifold = &manifold;
    into.touches.clear();
    into.runs.clear();
    int points = manifold.getNumContacts();
    for (int p = 0; p < points; ++p) {
        const btManifoldPoint& point = manifold.getContactPoint(p);
        if (point.getDistance() > kTouchDistance) {
            continue;
        }
        Collider* a = colliderOf(manifold.getBody0(), point.m_index0);
        Collider* b = colliderOf(manifold.getBody1(), point.m_index1);
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        ColliderPair pair = ColliderPair::of(a->id_, b->id_, a->isTrigger_ || b->isTrigger_);
        // Bullet's normal points from body 1 towards body 0.
        Vec3 normal = fromBt(point.m_normalWorldOnB);
        Vec3 middle =
            (fromBt(point.getPositionWorldOnA()) + fromBt(point.getPositionWorldOnB())) * 0.5f;
        auto at = static_cast<std::uint32_t>(into.touches.size());
        if (into.runs.empty() || !(into.runs.back().pair == pair)) {
            into.runs.push_back({pair, slot, at, at});
        }
        ++into.runs.back().end;
        into.touches.push_back(
            {pair, middle, pair.first == a->id_ ? normal : -normal, point.getDistance()});
    }
}

bool PhysicsWorld::keepTouches() {
    // No manifold made or dropped since the last step: every place holds the manifold it held,
    // and only the ones this step looked at may show other touches. When those still make the
    // same runs, this step's runs and pairs are the last step's.
    NotingDispatcher& dispatcher = core_->dispatcher;
    auto manifolds = static_cast<std::size_t>(dispatcher.getNumManifolds());
    bool kept = !dispatcher.listChanged && manifolds == placesInUse_;
    dispatcher.listChanged = false;
    auto sameRuns = [](const std::vector<TouchRun>& x, const std::vector<TouchRun>& y) {
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const TouchRun& a, const TouchRun& b) {
                              return a.pair == b.pair && a.pair.trigger == b.pair.trigger &&
                                     a.slot == b.slot && a.begin == b.begin && a.end == b.end;
                          });
    };
    for (const btPersistentManifold* manifold : dispatcher.refreshed) {
        if (!kept) {
            break;
        }
        auto slot = static_cast<std::size_t>(manifold->m_index1a);
        if (slot >= manifolds || manifoldTouches_[slot].manifold != manifold) {
            return false;
        }
        ManifoldTouches& place = manifoldTouches_[slot];
        keptRuns_.assign(place.runs.begin(), place.runs.end());
        readManifold(*manifold, static_cast<std::uint32_t>(slot), place);
        kept = sameRuns(keptRuns_, place.runs);
    }
    return kept;
}

void PhysicsWorld::collectTouches() {
    touchesKept_ = keepTouches();
    if (touchesKept_) {
        return;
    }
    touchingNow_.clear();
    touchRuns_.clear();
    // Each place of Bullet's manifold list keeps what was read there: a manifold that this
    // step's collision pass did not look at (its two sides slept through it) was left as it
    // was, so its touches are too, and a pile of sleeping bodies on the ground costs nothing
    // per point. A manifold made or moved since sits in a place that held another, or was
    // looked at, and is read afresh. Places past the end are emptied, so a place only ever
    // holds what its manifold showed at the last step.
    NotingDispatcher& dispatcher = core_->dispatcher;
    std::vector<const btPersistentManifold*>& refreshed = dispatcher.refreshed;
    std::sort(refreshed.begin(), refreshed.end());
    auto manifolds = static_cast<std::size_t>(dispatcher.getNumManifolds());
    if (manifoldTouches_.size() < manifolds) {
        manifoldTouches_.resize(manifolds);
    }
    for (std::size_t m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold =
            dispatcher.getManifoldByIndexInternal(static_cast<int>(m));
        ManifoldTouches& place = manifoldTouches_[m];
        if (place.manifold != manifold ||
            std::binary_search(refreshed.begin(), refreshed.end(), manifold)) {
            readManifold(*manifold, static_cast<std::uint32_t>(m), place);
        }
        touchRuns_.insert(touchRuns_.end(), place.runs.begin(), place.runs.end());
    }
    for (std::size_t m = manifolds; m < manifoldTouches_.size(); ++m) {
        manifoldTouches_[m].manifold = nullptr;
    }
    placesInUse_ = manifolds;
    // By pair, then in Bullet's order (place, then point): the same for every run of a game.
    auto byPair = [](const TouchRun& x, const TouchRun& y) {
        if (!(x.pair == y.pair)) {
            return x.pair < y.pair;
        }
        return x.slot != y.slot ? x.slot < y.slot : x.begin < y.begin;
    };
    if (!std::is_sorted(touchRuns_.begin(), touchRuns_.end(), byPair)) {
        std::sort(touchRuns_.begin(), touchRuns_.end(), byPair);
    }
    for (const TouchRun& run : touchRuns_) {
        if (touchingNow_.empty() || !(touchingNow_.back() == run.pair)) {
            touchingNow_.push_back(run.pair);
        }
    }
}

std::pair<const PhysicsWorld::Touch*, const PhysicsWorld::Touch*> PhysicsWorld::touchesOf(
    const ColliderPair& pair) {
    auto range =
        std::equal_range(touchRuns_.begin(), touchRuns_.end(), TouchRun{pair, 0, 0, 0},
                         [](const TouchRun& x, const TouchRun& y) { return x.pair < y.pair; });
    if (range.first == range.second) {
        return {nullptr, nullptr};
    }
    auto span = [&](const TouchRun& run) {
        const std::vector<Touch>& touches = manifoldTouches_[run.slot].touches;
        return std::pair{touches.data() + run.begin, touches.data() + run.end};
    };
    if (range.second - range.first == 1) {
        return span(*range.first);
    }
    // One pair seen through several manifolds: its touches handed over in one piece.
    pairTouches_.clear();
    for (auto run = range.first; run != range.second; ++run) {
        auto [first, last] = span(*run);
        pairTouches_.insert(pairTouches_.end(), first, last);
    }
    return {pairTouches_.data(), pairTouches_.data() + pairTouches_.size()};
}

void PhysicsWorld::deliverChanges(const ContactTracker::Changes& changes) {
    // The lists belong to the tracker and stay put while callbacks run: a collider leaving
    // during delivery goes through forget(), which edits only the tracker's own pair list.
    auto deliverAll = [&](const std::vector<ColliderPair>& pairs, Phase phase) {
        for (const ColliderPair& pair : pairs) {
            const Touch* first = nullptr;
            const Touch* last = nullptr;
            if (phase != Phase::Exit && !pair.trigger) {
                std::tie(first, last) = touchesOf(pair);
            }
            for (int side = 0; side < 2; ++side) {
                Collider* a = colliderById(pair.first);
                Collider* b = colliderById(pair.second);
                if (a == nullptr || b == nullptr) {
                    break;  // one left the world meanwhile and has reported its exits
                }
                Collider& self = side == 0 ? *a : *b;
                Collider& other = side == 0 ? *b : *a;
                deliverSide(self, other, phase, pair.trigger, first, last, side == 0, true);
            }
        }
    };
    deliverAll(changes.entered, Phase::Enter);
    // "Stay" goes to every touching pair every step: skipped outright when nothing in the
    // scene listens for it.
    if (!colliders_.empty()) {
        const Scene& scene = colliders_.front()->scene();
        if (scene.listenerCount(Hook::TriggerStay) > 0 ||
            scene.listenerCount(Hook::CollisionStay) > 0) {
            // What touches now and did not just enter, touched before: the pairs that stay.
            stayed_.clear();
            std::set_difference(touchingNow_.begin(), touchingNow_.end(), changes.entered.begin(),
                                changes.entered.end(), std::back_inserter(stayed_));
            deliverAll(stayed_, Phase::Stay);
        }
    }
    deliverAll(changes.exited, Phase::Exit);
}

void PhysicsWorld::deliverExitsOf(Collider& leaving) {
    for (const ColliderPair& pair : tracker_.forget(leaving.id_)) {
        std::uint64_t otherId = pair.first == leaving.id_ ? pair.second : pair.first;
        Collider* other = colliderById(otherId);
        if (other == nullptr) {
            continue;
        }
        bool leavingFirst = pair.first == leaving.id_;
        // Pair order: the smaller id's side hears first, as in a normal step.
        if (leavingFirst) {
            deliverSide(leaving, *other, Phase::Exit, pair.trigger, nullptr, nullptr, true, false);
            deliverSide(*other, leaving, Phase::Exit, pair.trigger, nullptr, nullptr, false, false);
        } else {
            deliverSide(*other, leaving, Phase::Exit, pair.trigger, nullptr, nullptr, true, false);
            deliverSide(leaving, *other, Phase::Exit, pair.trigger, nullptr, nullptr, false, false);
        }
    }
}

void PhysicsWorld::deliverSide(Collider& self, Collider& other, Phase phase, bool trigger,
                               const Touch* first, const Touch* last, bool selfIsFirst,
                               bool bothInWorld) {
    GameObject* objects[2] = {&self.gameObject(), nullptr};
    RigidBody* selfBody = self.attachedRigidBody();
    if (selfBody != nullptr && &selfBody->gameObject() != objects[0]) {
        objects[1] = &selfBody->gameObject();
    }
    const Hook hook = contactHook(static_cast<int>(phase), trigger);
    if (!anyListens(objects[0], hook) && !anyListens(objects[1], hook)) {
        return;
    }
    if (collisionDepth_ == collisions_.size()) {
        collisions_.push_back(std::make_unique<Collision>());
    }
    Collision& collision = *collisions_[collisionDepth_];
    ++collisionDepth_;
    struct Release {
        std::size_t& depth;
        ~Release() { --depth; }
    } release{collisionDepth_};
    collision.collider = nullptr;
    collision.gameObject = nullptr;
    collision.rigidBody = nullptr;
    collision.relativeVelocity = {};
    collision.contacts.clear();
    if (!trigger) {
        collision.collider = &other;
        collision.gameObject = &other.gameObject();
        collision.rigidBody = other.attachedRigidBody();
        for (const Touch* t = first; t != nullptr && t != last; ++t) {
            Vec3 normal = selfIsFirst ? t->normalTowardFirst : -t->normalTowardFirst;
            collision.contacts.push_back({t->point, normal, t->separation, &self, &other});
        }
        if (!collision.contacts.empty()) {
            // Speeds from before the step: after it the solver has already stopped the impact.
            Vec3 at = collision.contacts.front().point;
            auto impactVelocity = [&](const RigidBody* b) {
                if (b == nullptr || !b->core_) {
                    return Vec3{};
                }
                return b->core_->velocityBeforeStep +
                       cross(b->core_->spinBeforeStep, at - b->worldCenterOfMass());
            };
            collision.relativeVelocity =
                impactVelocity(collision.rigidBody) - impactVelocity(selfBody);
        }
    }
    auto stillValid = [&] { return bothInWorld ? self.inWorld() && other.inWorld() : true; };
    for (GameObject* object : objects) {
        if (object == nullptr) {
            continue;
        }
        // Components are only ever destroyed at the end of the frame, so indices stay valid;
        // ones added by a callback sit past `count` and wait for the next step.
        const auto& components = object->components();
        const std::size_t count = components.size();
        for (std::size_t i = 0; i < count && i < components.size(); ++i) {
            Behaviour& receiver = *components[i];
            if (!stillValid()) {
                return;
            }
            if (!receiver.classInfo().overrides(hook) || !receiver.isActiveAndEnabled()) {
                continue;
            }
            Scene& scene = receiver.scene();
            switch (phase) {
                case Phase::Enter:
                    if (trigger) {
                        scene.guarded(receiver, "trigger enter",
                                      [&] { receiver.onTriggerEnter(other); });
                    } else {
                        scene.guarded(receiver, "collision enter",
                                      [&] { receiver.onCollisionEnter(collision); });
                    }
                    break;
                case Phase::Stay:
                    if (trigger) {
                        scene.guarded(receiver, "trigger stay",
                                      [&] { receiver.onTriggerStay(other); });
                    } else {
                        scene.guarded(receiver, "collision stay",
                                      [&] { receiver.onCollisionStay(collision); });
                    }
                    break;
                case Phase::Exit:
                    if (trigger) {
                        scene.guarded(receiver, "trigger exit",
                                      [&] { receiver.onTriggerExit(other); });
                    } else {
                        scene.guarded(receiver, "collision exit",
                                      [&] { receiver.onCollisionExit(collision); });
                    }
                    break;
            }
        }
    }
}

// ---- ray casts ----------------------------------------------------------------------------

namespace {

struct FilteredRay : btCollisionWorld::ClosestRayResultCallback {
    FilteredRay(const btVector3& from, const btVector3& to, const RaycastFilter& filter)
        : ClosestRayResultCallback(from, to), filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) {
            return false;
        }
        const ObjectInfo* info =
            infoOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (info == nullptr) {
            return false;
        }
        if (filter_.ignoreBody != nullptr && info->body == filter_.ignoreBody) {
            return false;
        }
        return filter_.hitTriggers || !info->trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
        int child =
            result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        Collider* collider = colliderOf(result.m_collisionObject, child);
        if (collider == nullptr || (collider->isTrigger() && !filter_.hitTriggers) ||
            (filter_.ignoreObject != nullptr &&
             isUnder(collider->gameObject(), *filter_.ignoreObject))) {
            return m_closestHitFraction;
        }
        hit = collider;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }

    const RaycastFilter& filter_;
    Collider* hit = nullptr;
};

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                const RaycastFilter& filter) {
    Vec3 unit = direction.normalized();
    if (unit.lengthSquared() == 0 || !(maxDistance > 0)) {
        return std::nullopt;
    }
    flush();
    // Bullet needs a finite end; a long way past any level is as good as infinity.
    float reach = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + unit * reach);
    FilteredRay ray(from, to, filter);
    core_->world.rayTest(from, to, ray);
    if (!ray.hasHit() || ray.hit == nullptr) {
        return std::nullopt;
    }
    RaycastHit hit;
    hit.collider = ray.hit;
    hit.rigidBody = ray.hit->attachedRigidBody();
    hit.point = fromBt(ray.m_hitPointWorld);
    hit.normal = fromBt(ray.m_hitNormalWorld).normalized();
    hit.distance = ray.m_closestHitFraction * reach;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance,
                                                const RaycastFilter& filter) {
    return raycast(ray.origin, ray.direction, maxDistance, filter);
}

// ---- scenes -------------------------------------------------------------------------------

void PhysicsWorld::sceneUnloading(Engine& /*engine*/, Scene& /*scene*/) {
    unloading_ = true;
}

void PhysicsWorld::sceneLoaded(Engine& /*engine*/, Scene& /*scene*/) {
    unloading_ = false;
    tracker_.clear();
}

}  // namespace cr
