#pragma once
// A moving platform: it heads for a random waypoint at `speed` (never overshooting), picks
// another once within `WPradius`, and carries `player` as its child while the player is inside
// its trigger. Leaving the trigger detaches the player to the top of the scene.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class pathfallow : public Behaviour {
public:
    std::vector<Handle<GameObject>> waypoints;
    Handle<GameObject> player;
    int current = 0;
    float speed = 0;
    float WPradius = 1.0f;

    void update() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<pathfallow>& d) {
        d.field("waypoints", &pathfallow::waypoints)
            .field("player", &pathfallow::player)
            .field("speed", &pathfallow::speed)
            .field("WPradius", &pathfallow::WPradius);
    }
};

}  // namespace cr
