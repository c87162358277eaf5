#pragma once
// Private to platform/physics: the Bullet objects behind our types and the conversions.
// Nothing outside this folder includes it, so game code never sees Bullet.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace cr {

class RigidBody;

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// What a Bullet collision object stands for; its user pointer points at one of these.
struct BodyCore;
struct ObjectInfo {
    RigidBody* body = nullptr;     // the body it is or follows
    Collider* collider = nullptr;  // set for a collider that stands alone
    bool trigger = false;
    const BodyCore* bodyCore = nullptr;  // set for a body: maps compound children to colliders
    int layer = 0;                       // the content's collision layer, and those it meets
    std::uint32_t meets = 0xFFFFFFFFu;
};

// A Bullet shape and everything it points into.
struct ShapeHolder {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::vector<float> heights;
    btTransform offset = btTransform::getIdentity();  // shape frame in the collider's frame
};

// Null when the description holds nothing to collide with (an empty mesh, say).
std::unique_ptr<ShapeHolder> buildShape(const ShapeDescription& shape, Vec3 scale);

struct ColliderCore {
    RigidBody* owner = nullptr;  // the body it is part of (solid) or follows (trigger)
    bool dirty = false;
    // Set when the collider stands alone in the world: static, or a trigger.
    std::unique_ptr<ShapeHolder> shape;
    std::unique_ptr<btCollisionObject> object;
    const Transform* transform = nullptr;  // its object's, read every step while it stands alone
    ObjectInfo info;
    Vec3 lastPosition;  // the object pose the Bullet object was last placed at
    Quat lastRotation;
    std::uint64_t lastVersion = ~std::uint64_t{0};  // the transform's version at that time
    bool shapeAtPose = false;   // the shape sits at the object's pose: no offset to apply
    bool turnsInPlace = false;  // and turning it leaves its bounds as they are (a sphere)
};

struct BodyCore {
    std::unique_ptr<btCollisionShape> shape;  // compound of the parts, or empty
    std::vector<std::unique_ptr<ShapeHolder>> shapes;
    std::unique_ptr<btRigidBody> body;
    Transform* transform = nullptr;    // the body's object's
    std::vector<Collider*> parts;      // solid colliders attached; null once detached
    std::vector<Collider*> childPart;  // compound child index -> collider
    ObjectInfo info;
    bool dirty = false;
    Vec3 lastPosition;  // the object pose written or read last
    Quat lastRotation;
    std::uint64_t lastVersion = ~std::uint64_t{0};  // the transform's version at that time
    Vec3 velocityBeforeStep;  // what the contacts of the step report as impact speed
    Vec3 spinBeforeStep;
    bool hasMoveTarget = false;
    Vec3 movePosition;
    Quat moveRotation;
};

}  // namespace cr
