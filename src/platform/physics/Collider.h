#pragma once
// The base of every collider. A collider joins the nearest rigid body above it (on its own
// object or an ancestor) as one part of that body's shape; without a body it is static.
// A trigger never pushes anything; it reports overlaps as trigger enter/stay/exit.
// Ground shapes (plane, mesh, terrain) are always static, whatever lies above them.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"
#include "platform/physics/Unshared.h"

namespace cr {

class PhysicsWorld;
class RigidBody;
struct ColliderCore;

// The geometry of a collider in its object's local space, before the object's scale.
struct ShapeDescription {
    enum class Kind { Box, Sphere, Capsule, Plane, Mesh, HeightField } kind = Kind::Box;
    Vec3 center;
    Vec3 size{1, 1, 1};   // box: full extents; height field: x and z extent, y height scale
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: end to end, caps included
    int axis = 1;         // capsule: 0 x, 1 y, 2 z
    const std::vector<Vec3>* vertices = nullptr;  // mesh
    const std::vector<int>* triangles = nullptr;  // mesh: three indices per triangle
    const std::vector<float>* heights = nullptr;  // height field: rows of `columns` samples
    int columns = 0;
    int rows = 0;
};

class Collider : public Behaviour {
public:
    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    // The body this collider is a part of (or follows, for a trigger); null when static.
    RigidBody* attachedRigidBody() const;
    // Order of creation; contacts are reported sorted by it.
    std::uint64_t id() const { return id_; }
    bool inWorld() const { return world_ != nullptr; }

    virtual ShapeDescription shapeDescription() const = 0;
    // Ground shapes never become part of a rigid body.
    virtual bool alwaysStatic() const { return false; }

    void onEnable() override;
    void onDisable() override;

protected:
    template <class T>
    static void describeCollider(Describe<T>& d) {
        d.field("isTrigger", static_cast<bool T::*>(&Collider::isTrigger_))
            .field("center", static_cast<Vec3 T::*>(&Collider::center_));
    }
    // A change of shape takes effect before the next step.
    void shapeChanged();

private:
    friend class PhysicsWorld;

    bool isTrigger_ = false;
    Vec3 center_;
    std::uint64_t id_ = 0;
    PhysicsWorld* world_ = nullptr;
    Unshared<ColliderCore> core_;
};

}  // namespace cr
