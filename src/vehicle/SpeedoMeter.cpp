#include "vehicle/SpeedoMeter.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {

void SpeedoMeter::start() {
    const int index = readSetting(engine().get<SettingsStore>(), keys::VehicleIndex);
    // An index the list does not cover leaves whatever the scene or the level set.
    if (index < 0 || static_cast<std::size_t>(index) >= cars.size()) {
        return;
    }
    if (GameObject* car = cars[static_cast<std::size_t>(index)].get()) {
        carTransfom.reset(car);
        carRigidBody.reset(car->getComponent<RigidBody>());
    }
}

void SpeedoMeter::update() {
    RigidBody* body = carRigidBody.get();
    if (body == nullptr) {
        return;
    }
    float v = dot(body->velocity(), body->transform().forward());
    // The needle trembles between 62 and 63 at the top of the dial.
    int k = engine().random().range(0, 2);
    v = std::clamp(v, 0.0f, 62.0f + static_cast<float>(k));
    carGoingspeed = v;
    if (GameObject* n = needle.get()) {
        n->transform().setEulerAngles({0, 0, -v * speedMutlipler});
    }
}

}  // namespace cr
