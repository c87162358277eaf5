/*
 * Holds the triangle mesh and passes it on by pointer; its contents are checked only when the
 * shape is built.
 */
#include "platform/physics/MeshCollider.h"

namespace cr {

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

ShapeDescription MeshCollider::shapeDescription() const {
    ShapeDescription shape;
    shape.kind = ShapeDescription::Kind::Mesh;
    shape.center = center();
    // These point at the members, so the description must be used before the mesh changes or the
    // collider is destroyed.
    shape.vertices = &vertices_;
    shape.triangles = &triangles_;
    return shape;
}

}  // namespace cr
