#pragma once
// Spins its object about the z axis by `rotSpeed` degrees a frame. The step is per
// frame, not per second, so the spin follows the frame rate.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class RotaionScript4 : public Behaviour {
public:
    float rotSpeed = 0.8f;

    void update() override;

    static void describe(Describe<RotaionScript4>& d) {
        d.field("rotSpeed", &RotaionScript4::rotSpeed);
    }
};

}  // namespace cr
