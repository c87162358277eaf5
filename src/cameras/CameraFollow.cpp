/*
 * Measures the camera's offset once at the start, then late in each frame finds the tagged object
 * again, turns it by the pointer and places the camera from its new heading.
 */
#include "cameras/CameraFollow.h"

#include "cameras/CameraMath.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace cr {

void CameraFollow::start() {
    if (GameObject* t = targetTrans.get()) {
        offset = t->transform().position() - transform().position();
    }
}

void CameraFollow::lateUpdate() {
    targetTrans = scene().findWithTag("Player");
    GameObject* t = targetTrans.get();
    if (t == nullptr) {
        return;
    }
    const Input& input = engine().get<Input>();
    const float dt = time().frameSeconds();
    const float h = input.getAxis("Mouse X") * rotateSpeed * dt;
    const float v = input.getAxis("Mouse Y") * rotateSpeed * dt;

    Transform& aim = t->transform();
    aim.rotate({0, h, 0});
    const Quat r = Quat::euler(0, yawOf(aim.rotation()), v);
    const Vec3 aimPosition = aim.position();
    // The offset runs from camera to target, so it is subtracted: {0, -3, 8} with no turn puts the
    // camera 3 above and 8 behind.
    transform().setPosition(aimPosition - r * offset);
    transform().lookAt(aimPosition);
}

}  // namespace cr
