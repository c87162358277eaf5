#include "garage/SetCarMeterial.h"

#include "garage/PaintScript.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"

namespace cr {

void SetCarMeterial::start() {
    const SettingsStore& store = engine().get<SettingsStore>();
    const int vehicle = readSetting(store, keys::VehicleIndex);
    const int colour = readSetting(store, keys::material(vehicle));
    mCar = getComponent<MeshRenderer>();
    MeshRenderer* body = mCar.get();
    // A stored number this vehicle has no colour for (an edited store) keeps the body's look.
    if (body == nullptr || colour < 0 || colour >= static_cast<int>(carMat.size())) {
        return;
    }
    paintBody(*body, carMat[static_cast<std::size_t>(colour)]);
}

}  // namespace cr
