#pragma once
// Caps the player vehicle's vertical speed when a scene event asks for it.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/physics/RigidBody.h"

namespace cr {

class CarTweek : public Behaviour {
public:
    float limit = 1;

    void start() override;
    void rigidbodyfunction();

    static void describe(Describe<CarTweek>& d) {
        d.field("limit", &CarTweek::limit)
            .operation("rigidbodyfunction", &CarTweek::rigidbodyfunction);
    }

private:
    Handle<RigidBody> carRigidBody;
};

}  // namespace cr
