#include "platform/physics/SphereCollider.h"

namespace cr {

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

ShapeSpec SphereCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.kind = ShapeSpec::Kind::Sphere;
    spec.center = center();
    spec.radius = radius_;
    return spec;
}

}  // namespace cr
