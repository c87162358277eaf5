#pragma once
// Switches on the level's vehicle numbered by the stored "VehicleIndex" when the level starts.
// The level camera will do this once it exists; until then a level carries this component.
// The other vehicles stay as the scene left them (off), so only the chosen one drives.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class ChosenVehicle : public Behaviour {
public:
    std::vector<Handle<GameObject>> cars;  // by vehicle number

    void start() override;

    static void describe(Describe<ChosenVehicle>& d) { d.field("cars", &ChosenVehicle::cars); }
};

}  // namespace cr
