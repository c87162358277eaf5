#pragma once
// A fail trigger: marks the level failed, plays its own sound, asks for the high camera and a
// video ad. It stops nothing itself; once the route is complete it is inert.
#include "ads/AdController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"

namespace cr {

class LevelFailedScript : public Behaviour {
public:
    Handle<AdController> ads;  // the scene's, found at start

    void start() override;
    void onTriggerEnter(Collider& other) override;

    static void describe(Describe<LevelFailedScript>& /*d*/) {}
};

}  // namespace cr
