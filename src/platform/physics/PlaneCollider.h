#pragma once
#include "platform/physics/Collider.h"

namespace cr {

// Endless flat ground through the object's position, facing the object's up.
class PlaneCollider : public Collider {
public:
    ShapeDescription shapeDescription() const override;
    bool alwaysStatic() const override { return true; }

    static void describe(Describe<PlaneCollider>& d) { describeCollider(d); }
};

}  // namespace cr
