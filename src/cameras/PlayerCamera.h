#pragma once
// Holds a camera at one of several preset offsets from a target and eases to the next preset
// when the player changes view; the view survives runs as "playerCam". The height is the
// preset's own, not added to the target's, so the camera ignores the target's bumps.
// Without a target the camera coasts forwards for 0.4 s of game time and then stands still.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class Transform;

class PlayerCamera : public Behaviour {
public:
    static constexpr float kOffsetStep = 0.05f;  // world units a frame
    static constexpr float kTurnBlend = 0.05f;   // of the remaining turn, a frame
    static constexpr float kDriftSeconds = 0.4f;

    Handle<GameObject> targetTrans;
    Handle<GameObject> thisTransform;
    std::vector<Vec3> OffectTypes;
    std::vector<Vec3> camRotations;  // Euler degrees, one per entry of OffectTypes
    Vec3 offset;
    static inline Handle<PlayerCamera> Static;
    bool justOnce = false;
    float speed = 0.2f;
    int camIndex = 0;

    void start() override;
    void lateUpdate() override;

    void ChangeCamera();
    void disableScript();

    static void describe(Describe<PlayerCamera>& d) {
        d.field("targetTrans", &PlayerCamera::targetTrans)
            .field("thisTransform", &PlayerCamera::thisTransform)
            .field("OffectTypes", &PlayerCamera::OffectTypes)
            .field("camRotations", &PlayerCamera::camRotations)
            .field("offset", &PlayerCamera::offset)
            .field("camIndex", &PlayerCamera::camIndex)
            .operation("ChangeCamera", &PlayerCamera::ChangeCamera)
            .operation("disableScript", &PlayerCamera::disableScript);
    }

private:
    Transform& moved() const;
    bool viewInRange() const;
    bool reportedBadView_ = false;
};

}  // namespace cr
