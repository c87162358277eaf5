#pragma once
#include <vector>

#include "platform/physics/Collider.h"

namespace cr {

// Static ground made of triangles in the object's local space.
class MeshCollider : public Collider {
public:
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Indices out of range, or a count that is not a multiple of three, leave the mesh empty.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    ShapeDescription shapeDescription() const override;
    bool alwaysStatic() const override { return true; }

    static void describe(Describe<MeshCollider>& d) {
        describeCollider(d);
        d.field("vertices", &MeshCollider::vertices_).field("triangles", &MeshCollider::triangles_);
    }

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
};

}  // namespace cr
