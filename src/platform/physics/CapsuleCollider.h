#pragma once
#include "platform/physics/Collider.h"

namespace cr {

// A cylinder with round ends along one local axis; `height` runs end to end, caps included.
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    float height() const { return height_; }
    int direction() const { return direction_; }  // 0 x, 1 y, 2 z
    void setRadius(float radius);
    void setHeight(float height);
    ShapeDescription shapeDescription() const override;

    static void describe(Describe<CapsuleCollider>& d) {
        describeCollider(d);
        d.field("radius", &CapsuleCollider::radius_)
            .field("height", &CapsuleCollider::height_)
            .field("direction", &CapsuleCollider::direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace cr
