/*
 * Declares a box-shaped collider whose only state of its own is its full extents, which start at
 * Vec3::one() and are also exposed as a described field.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace cr {

class BoxCollider : public Collider {
public:
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);
    ShapeDescription shapeDescription() const override;

    static void describe(Describe<BoxCollider>& d) {
        describeCollider(d);
        d.field("size", &BoxCollider::size_);
    }

private:
    Vec3 size_ = Vec3::one();
};

}  // namespace cr
