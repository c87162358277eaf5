#pragma once
// Plain data that physics hands to the game: contacts, ray hits, force modes, freeze flags.
// Pointers inside these records are valid for the call that receives them; copy what you keep.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"

namespace cr {

class Collider;
class GameObject;
class RigidBody;
class Transform;

enum class ForceMode {
    Force,           // newtons, spread over the step: dv = F / m * dt
    Acceleration,    // like Force but independent of mass: dv = a * dt
    Impulse,         // newton-seconds, at once: dv = J / m
    VelocityChange,  // at once and independent of mass: dv = v
};

// Freeze flags for RigidBody::setConstraints; world axes, combinable with |.
struct Freeze {
    static constexpr int None = 0;
    static constexpr int PositionX = 1 << 1;
    static constexpr int PositionY = 1 << 2;
    static constexpr int PositionZ = 1 << 3;
    static constexpr int RotationX = 1 << 4;
    static constexpr int RotationY = 1 << 5;
    static constexpr int RotationZ = 1 << 6;
    static constexpr int Position = PositionX | PositionY | PositionZ;
    static constexpr int Rotation = RotationX | RotationY | RotationZ;
    static constexpr int All = Position | Rotation;
};

struct ContactPoint {
    Vec3 point;        // world position, halfway between the two surfaces
    Vec3 normal;       // unit, pointing away from the other collider towards this one
    float separation;  // negative while the surfaces overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a collision callback receives: everything describes the other side of the contact.
struct Collision {
    Collider* collider = nullptr;        // never null
    GameObject* gameObject = nullptr;    // the other collider's object, never null
    RigidBody* rigidBody = nullptr;      // the body the other collider belongs to, if any
    Vec3 relativeVelocity;               // other's velocity minus ours at the first contact
    std::vector<ContactPoint> contacts;  // empty on exit

    Transform& transform() const;
};

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidBody = nullptr;  // the body the hit collider belongs to, if any
    Vec3 point;
    Vec3 normal;
    float distance = 0;

    GameObject& gameObject() const;
    Transform& transform() const;
};

// Which colliders a ray cast skips.
struct RaycastFilter {
    const RigidBody* ignoreBody = nullptr;     // every collider of this body
    const GameObject* ignoreObject = nullptr;  // colliders on this object and below it
    bool hitTriggers = false;
};

constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

}  // namespace cr
