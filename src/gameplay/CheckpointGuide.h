#pragma once
// The next-checkpoint guide on the HUD: an arrow that turns towards the checkpoint to drive
// through next (the finish once the route is done), seen the way the level camera looks, and
// its distance from the car in metres beneath. It shows once the opening is over, and not
// while a menu or an end panel is up.
#include <string>

#include "gameplay/LevelDetails.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"

namespace cr {

// Where a target lies from a point, on the ground: degrees clockwise from `facing` as seen
// from above (positive to the right, -180 < degrees <= 180) and metres across the ground.
struct GuideReading {
    float degrees = 0;
    float metres = 0;
};

class CheckpointGuide : public Behaviour {
public:
    Handle<LevelDetails> details;
    Handle<Text> distance;
    std::string arrowTexture;  // points up at 0 degrees

    // What the guide showed last; none while it is hidden.
    Handle<GameObject> target;
    GuideReading reading;

    void lateUpdate() override;
    void onGui() override;

    static GuideReading readingFor(Vec3 from, Vec3 facing, Vec3 to);
    static std::string distanceText(float metres);
    bool shown() const { return static_cast<bool>(target); }

    static void describe(Describe<CheckpointGuide>& d) {
        d.field("details", &CheckpointGuide::details)
            .field("distance", &CheckpointGuide::distance)
            .field("arrowTexture", &CheckpointGuide::arrowTexture);
    }

private:
    bool due() const;
    void show(bool on);

    Handle<Camera> view_;  // the level camera, found once
    bool looked_ = false;
};

}  // namespace cr
