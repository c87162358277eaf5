/*
 * Adds `rotSpeed` to the y Euler angle once per update, unscaled by frame time.
 */
#include "ambient/RotaionScript3.h"

#include "platform/core/Transform.h"

namespace cr {

void RotaionScript3::update() {
    const Vec3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y + rotSpeed, e.z});
}

}  // namespace cr
