#include "platform/physics/MeshCollider.h"

namespace cr {

void MeshCollider::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    shapeChanged();
}

ShapeSpec MeshCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.kind = ShapeSpec::Kind::Mesh;
    spec.center = center();
    spec.vertices = &vertices_;
    spec.triangles = &triangles_;
    return spec;
}

}  // namespace cr
