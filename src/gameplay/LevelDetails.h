#pragma once
// What the level frame needs to know of the level it sits in: the name the player knows it by,
// its route of checkpoints and its finish. The opening flies along them and the guide points
// at the next of them; the level sets these through the frame's overrides.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

class LevelDetails : public Behaviour {
public:
    std::string levelName;      // "Test Track"; never the scene's name
    Handle<GameObject> route;   // its children are the checkpoints, in route order
    Handle<GameObject> finish;  // the finish line

    // Every checkpoint, passed or not, then the finish: the route as the opening shows it.
    std::vector<Vec3> routePoints() const;
    // The checkpoint to drive through next: the first one still shown whose trigger still
    // counts (a route either shows one at a time or switches each off as it is passed); once
    // none is left, the finish while it stands; else none.
    GameObject* nextTarget() const;

    static void describe(Describe<LevelDetails>& d) {
        d.field("levelName", &LevelDetails::levelName)
            .field("route", &LevelDetails::route)
            .field("finish", &LevelDetails::finish);
    }
};

}  // namespace cr
