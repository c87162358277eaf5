#include "cameras/PlayerCamera.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {
namespace {

// Rounding in the steps already taken must not leave a last sliver of a step: a gap of n steps
// takes n frames.
constexpr float kArrivalSlack = 1e-5f;

Vec3 moveTowards(Vec3 from, Vec3 to, float maxStep) {
    const Vec3 gap = to - from;
    const float length = gap.length();
    if (length <= maxStep + kArrivalSlack) {
        return to;
    }
    return from + gap / length * maxStep;
}

// Normalised linear blend of unit quaternions, the shorter way round.
Quat nlerp(Quat a, Quat b, float t) {
    if (dot(a, b) < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    return Quat{lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), lerp(a.w, b.w, t)}
        .normalized();
}

}  // namespace

void PlayerCamera::start() {
    camIndex = readSetting(engine().get<SettingsStore>(), keys::playerCam(camIndex));
    Static = this;
    speed = 0.2f;
}

Transform& PlayerCamera::moved() const {
    GameObject* camera = thisTransform.get();
    return camera != nullptr ? camera->transform() : transform();
}

bool PlayerCamera::viewInRange() const {
    return camIndex >= 0 && static_cast<std::size_t>(camIndex) < OffectTypes.size() &&
           static_cast<std::size_t>(camIndex) < camRotations.size();
}

void PlayerCamera::ChangeCamera() {
    SettingsStore& store = engine().get<SettingsStore>();
    camIndex = camIndex + 1;
    writeSetting(store, keys::playerCam(0), camIndex);
    if (camIndex > static_cast<int>(OffectTypes.size()) - 1) {
        camIndex = 0;
        writeSetting(store, keys::playerCam(0), 0);
    }
}

void PlayerCamera::disableScript() {
    speed = 0;
}

void PlayerCamera::lateUpdate() {
    Transform& camera = moved();
    // A stored view the scene's lists do not have is a content error; the camera then keeps
    // its offset and turn rather than reading past the lists.
    if (viewInRange()) {
        const auto view = static_cast<std::size_t>(camIndex);
        offset = moveTowards(offset, OffectTypes[view], kOffsetStep);
        camera.setRotation(nlerp(camera.rotation(), Quat::euler(camRotations[view]), kTurnBlend));
    } else if (!reportedBadView_) {
        reportedBadView_ = true;
        engine().log().error(gameObject().path() + ": PlayerCamera: view " +
                             std::to_string(camIndex) + " is beyond OffectTypes or camRotations");
    }

    if (GameObject* target = targetTrans.get()) {
        const Vec3 t = target->transform().position();
        camera.setPosition({t.x + offset.x, offset.y, t.z + offset.z});
        return;
    }
    camera.translate({0, 0, speed});
    if (!justOnce) {
        justOnce = true;
        invoke("disableScript", kDriftSeconds);
    }
}

}  // namespace cr
