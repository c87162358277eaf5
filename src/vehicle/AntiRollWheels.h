#pragma once
// Anti-roll bar for one axle: pushes the two wheels towards equal suspension travel.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/WheelCollider.h"

namespace cr {

class AntiRollWheels : public Behaviour {
public:
    Handle<WheelCollider> WheelL;
    Handle<WheelCollider> WheelR;
    float AntiRoll = 5000;

    void start() override;
    void fixedUpdate() override;

    static void describe(Describe<AntiRollWheels>& d) {
        d.field("WheelL", &AntiRollWheels::WheelL)
            .field("WheelR", &AntiRollWheels::WheelR)
            .field("AntiRoll", &AntiRollWheels::AntiRoll);
    }

private:
    Handle<RigidBody> carRigidBody;
};

// 0 = fully compressed, 1 = fully extended; a wheel in the air counts as fully extended.
float wheelTravel(const WheelCollider& wheel);

// The rigid body the object tagged "Player" belongs to: its own, or its parent's when the tag
// sits on a collider child of the body.
RigidBody* findPlayerBody(Scene& scene);

}  // namespace cr
