/*
 * A ball-shaped collider whose radius is registered for scene data after the shared collider
 * fields; code changes it through setRadius, which also reports the change.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace cr {

class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float radius);
    ShapeDescription shapeDescription() const override;

    static void describe(Describe<SphereCollider>& d) {
        describeCollider(d);
        d.field("radius", &SphereCollider::radius_);
    }

private:
    float radius_ = 0.5f;
};

}  // namespace cr
