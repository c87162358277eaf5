/*
 * Reads the Euler angles, adds the step to z alone and writes all three back.
 */
#include "ambient/RotaionScript4.h"

#include "platform/core/Transform.h"

namespace cr {

void RotaionScript4::update() {
    const Vec3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y, e.z + rotSpeed});
}

}  // namespace cr
