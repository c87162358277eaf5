// The dynamics world's passes made to pass over what cannot change: sleeping bodies and the
// standalone static colliders. Guarantees: every awake object comes out of a step exactly as
// Bullet's own passes leave it, in the same order. Algorithm: the walks skip those objects,
// and the island pass and solve run on an object list without the bodies resting on statics,
// put back before integration.
#include <cstddef>
#include <vector>

#include "platform/physics/PhysicsWorldDetail.h"

namespace cr {

// Our bodies carry no motion state, so Bullet's pass would only walk them.
void SleepAwareWorld::synchronizeMotionStates() {}

// The object list changes only here; the walks below keep what they left out until then.
void SleepAwareWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    listChanged_ = true;
}

void SleepAwareWorld::removeCollisionObject(btCollisionObject* object) {
    btDiscreteDynamicsWorld::removeCollisionObject(object);
    listChanged_ = true;
}

void SleepAwareWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    listChanged_ = true;
}

void SleepAwareWorld::removeRigidBody(btRigidBody* body) {
    btDiscreteDynamicsWorld::removeRigidBody(body);
    listChanged_ = true;
}

// Bullet refreshes the bounds of the awake objects and saves the kinematic bodies' poses,
// walking every object for it. A standalone static collider is neither: it is asleep from the
// start and nothing wakes it (only a forced wake-up does, and none is ever made on one), so
// both walks pass over the same objects without them.
void SleepAwareWorld::updateAabbs() {
    for (btCollisionObject* object : walked()) {
        if (m_forceUpdateAllAabbs || object->isActive()) {
            updateSingleAabb(object);
        }
    }
}

void SleepAwareWorld::saveKinematicState(btScalar timeStep) {
    for (btCollisionObject* object : walked()) {
        btRigidBody* body = btRigidBody::upcast(object);
        if (body != nullptr && body->getActivationState() != ISLAND_SLEEPING &&
            body->isKinematicObject()) {
            body->saveKinematicState(timeStep);
        }
    }
}

// A body asleep whose every pair is with a sleeping static is an island of its own that
// stays asleep: Bullet's island pass only sets it asleep again, and the solve passes it
// over. Such bodies are left out of the object list for those two passes, so a pile of
// crates on the ground costs them nothing. So are the standalone statics, which are in no
// island at all: the pass gives them no island and a companion below zero, which they
// keep from the last pass, and the solve meets them only through contacts, as the fixed
// body. The others keep their order, so every island keeps its root and the islands their
// order; constraints and predictive contacts join islands in ways not looked at here, so
// with any of them nothing is left out.
void SleepAwareWorld::calculateSimulationIslands() {
    leaveOutRestingBodies();
    btDiscreteDynamicsWorld::calculateSimulationIslands();
}

void SleepAwareWorld::solveConstraints(btContactSolverInfo& info) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    restoreObjects();
}

void SleepAwareWorld::integrateTransforms(btScalar timeStep) {
    restoreObjects();
    btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

// Bullet damps and integrates every body before the collision pass, asleep or not. A sleeping
// body has no speed (Bullet zeroes it each step, and whatever sets one wakes it first), and
// the pose predicted here is only read for awake bodies and written afresh in a step before
// that, so skipping sleeping bodies changes nothing but the cost.
void SleepAwareWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (!body->isStaticOrKinematicObject() && body->isActive()) {
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
}

// A collider of our own that stands still: a plain collision object, static, not moved by a
// body. Bullet keeps it asleep, out of every island and solved as the fixed body.
bool SleepAwareWorld::standaloneStatic(const btCollisionObject* object) {
    return object->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT &&
           object->isStaticObject() && !object->isKinematicObject();
}

const std::vector<btCollisionObject*>& SleepAwareWorld::walked() {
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

void SleepAwareWorld::leaveOutRestingBodies() {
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
        const auto* a = static_cast<const btCollisionObject*>(pair[i].m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair[i].m_pProxy1->m_clientObject);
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

void SleepAwareWorld::restoreObjects() {
    if (leftOut_) {
        m_collisionObjects.copyFromArray(allObjects_);
        leftOut_ = false;
    }
}

}  // namespace cr
