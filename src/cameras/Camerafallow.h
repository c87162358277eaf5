#pragma once
// Keeps the camera at a fixed offset from `targer` without turning it. Runs in the frame update,
// unlike the other follow cameras.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class Camerafallow : public Behaviour {
public:
    Handle<GameObject> targer;
    Vec3 offset;

    void update() override;

    static void describe(Describe<Camerafallow>& d) {
        d.field("targer", &Camerafallow::targer).field("offset", &Camerafallow::offset);
    }
};

}  // namespace cr
