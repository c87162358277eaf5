#pragma once
// Scrolls the camera along one screen axis at `cameraSpeed` units per second, in the direction
// of the scene's `SpaceManager`. The camera trails the moving scroll point rather than sitting
// on it, closing min(1, frame time) of the gap each frame.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class CameraMovement : public Behaviour {
public:
    float cameraSpeed = 8.0f;
    float currentScrollPosition = 0;  // seconds of scrolling

    void start() override;
    void update() override;

    static void describe(Describe<CameraMovement>& d) {
        d.field("cameraSpeed", &CameraMovement::cameraSpeed);
    }
};

}  // namespace cr
