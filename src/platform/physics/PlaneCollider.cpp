#include "platform/physics/PlaneCollider.h"

namespace cr {

ShapeSpec PlaneCollider::shapeSpec() const {
    ShapeSpec spec;
    spec.kind = ShapeSpec::Kind::Plane;
    spec.center = center();
    return spec;
}

}  // namespace cr
