#pragma once
// Test helper: pushes its rigid body along the world z axis while the E key is held.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/physics/RigidBody.h"

namespace cr {

class Dribble : public Behaviour {
public:
    float dist = 0;
    Handle<GameObject> target;

    void start() override;
    void update() override;

    static void describe(Describe<Dribble>& d) {
        d.field("dist", &Dribble::dist).field("target", &Dribble::target);
    }

private:
    Handle<RigidBody> rb;
};

}  // namespace cr
