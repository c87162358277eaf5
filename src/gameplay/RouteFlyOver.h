#pragma once
// The opening's camera: while the level holds the controls back it flies from behind the car
// along the route to the finish, sweeps back high over it, watches the driver walk up to the
// car, and settles onto the level camera, then switches itself off. It draws over the level
// camera, which keeps following the car untouched, so the drive that follows is the same.
#include "gameplay/LevelDetails.h"
#include "gameplay/RoutePath.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

// Where a camera stands and what it looks at.
struct CameraAim {
    Vec3 position;
    Vec3 target;
};

// The car the opening is about, as the camera sees it: where it is and which way it faces on
// the ground.
struct CarPose {
    Vec3 position;
    Vec3 forward{0, 0, 1};  // horizontal, unit
    Vec3 right{1, 0, 0};
};

class RouteFlyOver : public Behaviour {
public:
    Handle<LevelDetails> details;
    float height = 14;  // metres above the route
    float behind = 16;  // metres the camera trails the point it passes over
    float ahead = 18;   // metres ahead of that point that it looks at

    void lateUpdate() override;

    // The flight along the route, 0 s at the start to the end of the preview at the finish.
    CameraAim previewAim(const RoutePath& path, double seconds) const;
    // Beside the car, looking at its driver's door, drifting towards the front.
    static CameraAim driverAim(const CarPose& car, double seconds);
    // Any moment of the opening before the settle onto the level camera.
    CameraAim aimAt(const RoutePath& path, const CarPose& car, double seconds) const;
    static CarPose poseOf(const GameObject& car);

    static void describe(Describe<RouteFlyOver>& d) {
        d.field("details", &RouteFlyOver::details)
            .field("height", &RouteFlyOver::height)
            .field("behind", &RouteFlyOver::behind)
            .field("ahead", &RouteFlyOver::ahead);
    }

private:
    void stop();

    RoutePath path_;
    bool pathBuilt_ = false;
};

}  // namespace cr
