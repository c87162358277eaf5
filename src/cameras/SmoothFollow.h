#pragma once
// The level camera: trails the chosen vehicle's current camera point at `distance`, turning and
// rising towards it at damped rates. The point is the level flag `fellowCam`, so the gameplay
// controller's camera button moves the camera by changing the flag. When the level starts it
// also switches the chosen vehicle on: the level's vehicles wait switched off in the scene.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class SmoothFollow : public Behaviour {
public:
    Handle<GameObject> target;
    float distance = 10;
    float height = 5;
    float rotationDamping = 0;                  // per second
    float heightDamping = 0;                    // per second
    std::vector<Handle<GameObject>> camPoints;  // per vehicle, the parent of its camera points
    std::vector<Handle<GameObject>> cars;       // by vehicle index
    int carIndex = 0;
    int camIndex = 0;

    void start() override;
    void lateUpdate() override;

    static void describe(Describe<SmoothFollow>& d) {
        d.field("target", &SmoothFollow::target)
            .field("distance", &SmoothFollow::distance)
            .field("height", &SmoothFollow::height)
            .field("rotationDamping", &SmoothFollow::rotationDamping)
            .field("heightDamping", &SmoothFollow::heightDamping)
            .field("camPoints", &SmoothFollow::camPoints)
            .field("cars", &SmoothFollow::cars)
            .field("carIndex", &SmoothFollow::carIndex)
            .field("camIndex", &SmoothFollow::camIndex);
    }
};

}  // namespace cr
