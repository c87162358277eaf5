#pragma once
// The visible wheel: after each frame's updates its object takes the world pose of a wheel
// collider's wheel (suspension travel, steering and spin), so the drawn tyre follows the
// simulated one. Drawing only: it moves its own object, never a physics object.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

class WheelVisual : public Behaviour {
public:
    Handle<WheelCollider> wheel;

    void lateUpdate() override;

    static void describe(Describe<WheelVisual>& d) { d.field("wheel", &WheelVisual::wheel); }
};

}  // namespace cr
