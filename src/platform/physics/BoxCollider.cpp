/*
 * Stores the box's size, queues a rebuild when it is set and describes the box before the object's
 * scale.
 */
#include "platform/physics/BoxCollider.h"

namespace cr {

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    shapeChanged();
}

ShapeDescription BoxCollider::shapeDescription() const {
    ShapeDescription shape;
    shape.kind = ShapeDescription::Kind::Box;
    shape.center = center();
    shape.size = size_;
    return shape;
}

}  // namespace cr
