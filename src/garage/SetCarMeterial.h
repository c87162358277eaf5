#pragma once
// On a level vehicle's body: paints it, when it starts, with the colour stored for the vehicle
// the level spawns ("Material" + "VehicleIndex").
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace cr {

class SetCarMeterial : public Behaviour {
public:
    std::vector<Material> carMat;  // same order as the vehicle's colours in the menu
    Handle<MeshRenderer> mCar;     // found on this object at start

    void start() override;

    static void describe(Describe<SetCarMeterial>& d) {
        d.field("carMat", &SetCarMeterial::carMat);
    }
};

}  // namespace cr
