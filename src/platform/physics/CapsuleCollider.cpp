/*
 * Keeps the capsule's radius and height, queues a rebuild when either is set, and describes the
 * shape before scaling.
 */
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

ShapeDescription CapsuleCollider::shapeDescription() const {
    ShapeDescription shape;
    shape.kind = ShapeDescription::Kind::Capsule;
    shape.center = center();
    shape.radius = radius_;
    shape.height = height_;
    // An out-of-range direction snaps to the nearest axis: 7 becomes 2 and -1 becomes 0.
    shape.axis = std::clamp(direction_, 0, 2);
    return shape;
}

}  // namespace cr
