// Ray casts against the world. Guarantees: the closest hit along the ray that the filter lets
// through (triggers only when asked; never the ignored body or anything below the ignored
// object), with its collider, body, point, normal and distance. Algorithm: Bullet's closest
// ray test, with the filter applied before a shape is tested and again on each hit.
#include <cmath>
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldDetail.h"

namespace cr {

namespace {

bool isUnder(const GameObject& object, const GameObject& root) {
    for (const GameObject* o = &object; o != nullptr; o = o->parent()) {
        if (o == &root) {
            return true;
        }
    }
    return false;
}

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

}  // namespace cr
