#pragma once
// Swims its object from waypoint to waypoint: it turns to face the current one and moves
// forward at `speed` until it is within `mindis`, then picks the next one (in order, wrapping,
// or at random, possibly the same). It does not move on the frame it arrives.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class fishesAI : public Behaviour {
public:
    std::vector<Handle<GameObject>> waypoints;
    int Num = 0;
    float mindis = 0;
    float speed = 0;
    bool rand = false;
    bool go = true;

    void update() override;

    static void describe(Describe<fishesAI>& d) {
        d.field("waypoints", &fishesAI::waypoints)
            .field("Num", &fishesAI::Num)
            .field("mindis", &fishesAI::mindis)
            .field("speed", &fishesAI::speed)
            .field("rand", &fishesAI::rand)
            .field("go", &fishesAI::go);
    }

private:
    bool reported_ = false;
};

}  // namespace cr
