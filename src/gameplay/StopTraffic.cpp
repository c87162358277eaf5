/*
 * Drives the isMove flag of the car above the sensor: an entry clears it at once, an exit starts a
 * sequence that sets it again after a wait.
 */
#include "gameplay/StopTraffic.h"

#include "vehicle/MoveCarScript.h"

namespace cr {

namespace {

MoveCarScript* moverAbove(const GameObject& sensor) {
    GameObject* car = sensor.parent();
    return car != nullptr ? car->getComponent<MoveCarScript>() : nullptr;
}

}  // namespace

void StopTraffic::onTriggerEnter(Collider&) {
    // The sensor's own tag decides, not the tag of what came in.
    if (!gameObject().compareTag("Car")) {
        return;
    }
    if (MoveCarScript* mover = moverAbove(gameObject())) {
        mover->isMove = false;
    }
}

void StopTraffic::onTriggerExit(Collider&) {
    startSequence(WaitAndPrint(2.0f, Handle<GameObject>(&gameObject())));
}

Sequence StopTraffic::WaitAndPrint(float waitTime, Handle<GameObject> obj) {
    co_await waitSeconds(waitTime);
    // The sensor can be destroyed during the wait, so it is resolved from the handle only now.
    if (GameObject* sensor = obj.get()) {
        if (MoveCarScript* mover = moverAbove(*sensor)) {
            mover->isMove = true;
        }
    }
}

}  // namespace cr
