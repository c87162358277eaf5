#pragma once
// Orbits the object tagged "Player" at the offset the camera started with, turned with the
// object's heading. A horizontal drag turns the object itself; a vertical drag only tilts the
// camera for as long as the pointer moves, because the tilt uses this frame's motion alone.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class CameraFollow : public Behaviour {
public:
    float rotateSpeed = 5;
    Handle<GameObject> targetTrans;  // gives the start offset; then the "Player" object

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<CameraFollow>& d) {
        d.field("rotateSpeed", &CameraFollow::rotateSpeed)
            .field("targetTrans", &CameraFollow::targetTrans);
    }

private:
    Vec3 offset;  // target position minus camera position at start
};

}  // namespace cr
