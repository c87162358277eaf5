#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

namespace cr {

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    shapeChanged();
}

ShapeSpec CapsuleCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.kind = ShapeSpec::Kind::Capsule;
    spec.center = center();
    spec.radius = radius_;
    spec.height = height_;
    spec.axis = std::clamp(direction_, 0, 2);
    return spec;
}

}  // namespace cr
