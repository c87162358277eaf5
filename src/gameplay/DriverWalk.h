#pragma once
// The driver of the opening: walks up to the chosen car from across the ground and is gone at
// its door, in good time before the controls come. Its legs swing with the walk of its
// animator ("iswalk", which the level's controller sets). It has no collider and reads the car
// only, so the drive is the same with it as without; a level whose vehicle drives from the
// start has no walk, and the driver is not shown.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace cr {

class DriverWalk : public Behaviour {
public:
    // In the car's own directions (right, up, forward): the door, and where the walk comes from.
    Vec3 door{1.3f, 0, 0.2f};
    Vec3 approach{1, 0, -0.6f};
    float speed = 1.4f;      // metres per second
    float arriveAt = 15.0f;  // level seconds

    void update() override;

    // Where the driver stands at `seconds` on the way to the door of a car at `position`
    // facing `forward` (horizontal, unit), with the ground at `groundHeight`.
    Vec3 placeAt(Vec3 position, Vec3 forward, float groundHeight, double seconds) const;

    static void describe(Describe<DriverWalk>& d) {
        d.field("door", &DriverWalk::door)
            .field("approach", &DriverWalk::approach)
            .field("speed", &DriverWalk::speed)
            .field("arriveAt", &DriverWalk::arriveAt);
    }
};

}  // namespace cr
