/*
 * Refreshes the distance to the target before the key check, so dist stays current without E; with
 * no target it keeps its last value. The impulse is added once per frame.
 */
#include "vehicle/Dribble.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"

namespace cr {

void Dribble::start() {
    rb.reset(getComponent<RigidBody>());
}

void Dribble::update() {
    if (GameObject* t = target.get()) {
        dist = distance(transform().position(), t->transform().position());
    }
    if (!engine().get<Input>().getKey(Key::E)) {
        return;
    }
    engine().log().debug("working");
    if (RigidBody* body = rb.get()) {
        body->addForce({0, 0, 50}, ForceMode::Impulse);
    }
}

}  // namespace cr
