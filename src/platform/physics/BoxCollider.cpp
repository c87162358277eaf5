#include "platform/physics/BoxCollider.h"

namespace cr {

void BoxCollider::setSize(Vec3 size) {
    size_ = size;
    shapeChanged();
}

ShapeSpec BoxCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.kind = ShapeSpec::Kind::Box;
    spec.center = center();
    spec.size = size_;
    return spec;
}

}  // namespace cr
