/*
 * Sets the camera to the target's position plus `offset` each update; without a target it stays
 * put.
 */
#include "cameras/Camerafallow.h"

#include "platform/core/Transform.h"

namespace cr {

void Camerafallow::update() {
    if (GameObject* t = targer.get()) {
        transform().setPosition(t->transform().position() + offset);
    }
}

}  // namespace cr
