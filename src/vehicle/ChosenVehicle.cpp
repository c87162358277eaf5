#include "vehicle/ChosenVehicle.h"

#include <cstddef>

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {

void ChosenVehicle::start() {
    const SettingsStore* store = engine().find<SettingsStore>();
    const int index = store != nullptr ? readSetting(*store, keys::VehicleIndex)
                                       : keys::VehicleIndex.defaultValue;
    // A number the list does not cover switches nothing on, as the gameplay controller finds
    // no vehicle for it either.
    if (index < 0 || static_cast<std::size_t>(index) >= cars.size()) {
        return;
    }
    if (GameObject* car = cars[static_cast<std::size_t>(index)].get()) {
        car->setActive(true);
    }
}

}  // namespace cr
