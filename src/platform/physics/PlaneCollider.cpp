/*
 * Describes a plane by kind and centre alone, leaving other fields at their defaults.
 */
#include "platform/physics/PlaneCollider.h"

namespace cr {

ShapeDescription PlaneCollider::shapeDescription() const {
    ShapeDescription shape;
    shape.kind = ShapeDescription::Kind::Plane;
    shape.center = center();
    return shape;
}

}  // namespace cr
