// The Bullet world behind PhysicsWorld: the pair filter that applies the game's contact rules,
// the pool sizes, and the dispatcher that notes which manifolds its collision pass looked at.
// Guarantees: Bullet looks only at pairs the game lets touch, and every manifold left off the
// noted list holds what it held after the last step. Algorithm: the near callback runs
// Bullet's own and records the manifolds of each pair with a side awake.
#include <vector>

#include "platform/physics/PhysicsWorldDetail.h"
#include "platform/physics/RigidBody.h"

namespace cr {

namespace {

bool isDynamic(const ObjectInfo* info) {
    return info->body != nullptr && !info->body->isKinematic();
}

}  // namespace

// Nothing touches its own body; solid contacts need a dynamic body on one side (a kinematic
// car sliding over static ground reports nothing); a trigger needs a body on one side.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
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

// Bullet's default pools hold 4096 manifolds and algorithms, written through at start-up
// whether a run needs them or not; past a pool Bullet allocates as it goes, with the same
// results. 64 covers a level's usual contacts.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 64;
    return info;
}

WorldCore::WorldCore() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Bounds follow what moved: Bullet refreshes awake objects, and we refresh the ones
    // we place ourselves; sleeping bodies and still statics cost nothing per step.
    world.setForceUpdateAllAabbs(false);
}

// Bullet leaves a pair alone when neither side is awake, and only looking at a pair changes
// its manifolds (dropping a pair frees them).
NotingDispatcher::NotingDispatcher(btCollisionConfiguration* configuration)
    : btCollisionDispatcher(configuration) {
    setNearCallback(&NotingDispatcher::nearCallback);
}

btPersistentManifold* NotingDispatcher::getNewManifold(const btCollisionObject* b0,
                                                       const btCollisionObject* b1) {
    listChanged = true;
    return btCollisionDispatcher::getNewManifold(b0, b1);
}

void NotingDispatcher::releaseManifold(btPersistentManifold* manifold) {
    listChanged = true;
    btCollisionDispatcher::releaseManifold(manifold);
}

// Bullet calls back for every pair and only then finds both sides asleep; a pile of sleeping
// crates is passed over here with two loads a pair. Bullet's own walk never drops a pair (its
// callback always keeps it), so this visits the same pairs in its order.
void NotingDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                 const btDispatcherInfo& info,
                                                 btDispatcher* dispatcher) {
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

void NotingDispatcher::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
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

}  // namespace cr
