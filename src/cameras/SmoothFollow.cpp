/*
 * Reads the stored vehicle and view numbers once at the start, turns them into a camera point and
 * publishes that point through GlobalVariable::fellowCam. From then on the flag leads: each late
 * update copies it back into target, so a write to the flag elsewhere moves the camera. Heading
 * and height are eased separately and then joined into one position.
 */
#include "cameras/SmoothFollow.h"

#include <cstddef>
#include <string>

#include "cameras/CameraMath.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/store/SettingsStore.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {
namespace {

// Null for an index outside the list and for an empty handle alike, so callers test once.
GameObject* entry(const std::vector<Handle<GameObject>>& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)].get();
}

}  // namespace

void SmoothFollow::start() {
    const SettingsStore& store = engine().get<SettingsStore>();
    carIndex = readSetting(store, keys::VehicleIndex);
    camIndex = readSetting(store, keys::Camera);

    // Stored numbers outside the scene's lists would index past them; the level then runs
    // without that vehicle or view rather than crashing.
    GameObject* points = entry(camPoints, carIndex);
    GameObject* point = points != nullptr ? points->child(camIndex) : nullptr;
    if (points != nullptr && point == nullptr) {
        // A vehicle with fewer views than the one last chosen elsewhere starts on its first.
        engine().log().warning(gameObject().path() + ": SmoothFollow: vehicle " +
                               std::to_string(carIndex) + " has no camera point " +
                               std::to_string(camIndex) + "; following point 0");
        point = points->child(0);
    }
    GlobalVariable::fellowCam = point;
    target = point;

    if (GameObject* car = entry(cars, carIndex)) {
        car->setActive(true);
    }
}

void SmoothFollow::lateUpdate() {
    // Checked before the flag is read, so while target is empty a new value in the flag does not
    // start the follow.
    if (!target) {
        return;
    }
    target = GlobalVariable::fellowCam;
    GameObject* followed = target.get();
    if (followed == nullptr) {
        return;
    }
    const float dt = time().frameSeconds();
    const Transform& aim = followed->transform();
    Transform& self = transform();

    const Vec3 aimPosition = aim.position();
    const float wantedHeading = yawOf(aim.rotation());
    const float wantedHeight = aimPosition.y + height;
    // lerpAngle clamps its own t. With damping 3 and a frame of 0.02 s, t is 0.06, so 350 towards
    // 10 gives 351.2, not a swing back through 180.
    const float heading = lerpAngle(yawOf(self.rotation()), wantedHeading, rotationDamping * dt);
    const float currentHeight = self.position().y;
    const float newHeight = lerp(currentHeight, wantedHeight, clamp01(heightDamping * dt));

    Vec3 position = aimPosition - headingDirection(heading) * distance;
    position.y = newHeight;
    self.setPosition(position);
    self.lookAt(aimPosition);
}

}  // namespace cr
