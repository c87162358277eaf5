#pragma once
// A water volume: the vehicle ("coll" colliders) entering switches on the current camera
// point's water effect and plays the splash once; anything leaving switches the effect off.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class WaterScript : public Behaviour {
public:
    bool runOnce = false;  // inside: a second entry plays no second effect

    void start() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<WaterScript>& /*d*/) {}

private:
    static void showWaterEffect(bool on);
};

}  // namespace cr
