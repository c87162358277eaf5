/*
 * Announces a new radius through shapeChanged(), and builds the sphere description from the
 * current center and radius each time it is asked.
 */
#include "platform/physics/SphereCollider.h"

namespace cr {

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    shapeChanged();
}

ShapeDescription SphereCollider::shapeDescription() const {
    ShapeDescription shape;
    shape.kind = ShapeDescription::Kind::Sphere;
    shape.center = center();
    shape.radius = radius_;
    return shape;
}

}  // namespace cr
