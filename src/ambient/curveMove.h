#pragma once
// Slides its object in from `quickSlideDistance` (in its own axes, 200 to the left by default)
// to where it was placed, then removes itself. Each frame blends from where the object is now
// by `curve` at the progress, so the motion eases out even with a flat curve and need not land
// exactly on `targetToReach` before the component goes. A scene that sets no curve gets a
// straight line from 0 to 1.
#include "platform/core/Behaviour.h"
#include "platform/core/Curve.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class curveMove : public Behaviour {
public:
    Curve curve{{Keyframe{0, 0, {}, {}}, Keyframe{1, 1, {}, {}}}, Curve::Tangents::Linear};
    float speed = 1.0f;  // progress a second
    bool QuickSlideOnEnable = true;
    Vec3 quickSlideDistance{-200, 0, 0};
    Vec3 targetToReach;
    float incrementStep = 0;

    void start() override;
    void update() override;

    static void describe(Describe<curveMove>& d) {
        d.field("curve", &curveMove::curve)
            .field("speed", &curveMove::speed)
            .field("QuickSlideOnEnable", &curveMove::QuickSlideOnEnable)
            .field("quickSlideDistance", &curveMove::quickSlideDistance);
    }
};

}  // namespace cr
