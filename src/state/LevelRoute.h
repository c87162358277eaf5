#pragma once
// What a vehicle asks of the level's controller: the recovery points it is put back on, and the
// one game-over report per level that the two share. The controller's class sits above the
// vehicle's, so the vehicle reaches it only through this; the controller sets `current` where it
// sets its `Static`.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class LevelRoute : public Behaviour {
public:
    static inline Handle<LevelRoute> current;  // the current level's controller; none outside one

    virtual const std::vector<Handle<GameObject>>& recoveryPoints() const = 0;
    virtual bool chancesReported() const = 0;
    virtual void markChancesReported() = 0;
};

}  // namespace cr
