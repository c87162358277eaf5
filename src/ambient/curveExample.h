#pragma once
// Slides its object in from `startFrom` (an offset in its own axes) to where it was placed.
// Each frame the blend factor `ticks` becomes the curve `speed` at (ticks + frame time) times
// `transSpeed`; at 1 or more the component switches itself off and the object stays put.
// With `transSpeed` 0 the curve is read at 0 every frame, so it only ends if that value is 1+.
#include "platform/core/Behaviour.h"
#include "platform/core/Curve.h"
#include "platform/core/Describe.h"
#include "platform/core/Math.h"

namespace cr {

class curveExample : public Behaviour {
public:
    Vec3 startFrom;  // the offset, then (from start) the start position
    Vec3 target;
    Curve speed;
    float transSpeed = 0;
    float ticks = 0;

    void start() override;
    void update() override;

    static void describe(Describe<curveExample>& d) {
        d.field("startFrom", &curveExample::startFrom)
            .field("speed", &curveExample::speed)
            .field("transSpeed", &curveExample::transSpeed)
            .field("ticks", &curveExample::ticks);
    }
};

}  // namespace cr
