#pragma once
// Private to platform/physics: what the parts of PhysicsWorld share. The Bullet world behind
// the service (our pair filter, the dispatcher that notes what its collision pass looked at,
// the world that passes sleeping and static objects over), the way back from a Bullet object
// to our collider, and the touches the contact pass reads. The parts are PhysicsWorld.cpp
// (registration and building), PhysicsWorldStep.cpp (the step and the poses),
// PhysicsWorldContacts.cpp, PhysicsWorldRaycast.cpp, BulletWorld.cpp and SleepAwareWorld.cpp.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/physics/BulletCore.h"
#include "platform/physics/PhysicsWorld.h"

namespace cr {

inline const ObjectInfo* infoOf(const btCollisionObject* object) {
    return static_cast<const ObjectInfo*>(object->getUserPointer());
}

// The collider a Bullet object (and, for a body, its compound child) stands for; read for
// every contact point, so it stays here where its callers can inline it.
inline Collider* colliderOf(const btCollisionObject* object, int childIndex) {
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

// Decides which pairs Bullet may even look at, so that contacts follow the game's rules.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

// Bullet's dynamics world, with the passes that would walk sleeping bodies and still statics
// made to pass them over; what comes out is what Bullet's own passes give.
class SleepAwareWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void synchronizeMotionStates() override;
    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

protected:
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& info) override;
    void integrateTransforms(btScalar timeStep) override;
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    std::vector<char> kept_;
    btAlignedObjectArray<btCollisionObject*> allObjects_;
    bool leftOut_ = false;
    std::vector<btCollisionObject*> walked_;  // the list without standalone statics, in order
    bool listChanged_ = true;

    static bool standaloneStatic(const btCollisionObject* object);
    const std::vector<btCollisionObject*>& walked();
    void leaveOutRestingBodies();
    void restoreObjects();
};

// Notes the manifolds that its collision pass may have changed: those of the pairs it looked
// at; every other manifold holds what it held after the last step.
struct NotingDispatcher : btCollisionDispatcher {
    explicit NotingDispatcher(btCollisionConfiguration* configuration);

    std::vector<const btPersistentManifold*> refreshed;  // sorted once the pass is done
    btManifoldArray scratch;
    // Set when a manifold is made or dropped: the list's places may hold others since.
    bool listChanged = true;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
};

btDefaultCollisionConstructionInfo poolSizes();

struct WorldCore {
    btDefaultCollisionConfiguration configuration{poolSizes()};
    NotingDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SleepAwareWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter;

    WorldCore();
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

}  // namespace cr
