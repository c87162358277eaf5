#include "gameplay/DestinationScription.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "state/GlobalVariable.h"

namespace cr {

void DestinationScription::start() {
    // A pointer left over from an earlier scene reads as none, so each level takes a fresh one.
    if (!GlobalVariable::arrowPointer) {
        GlobalVariable::arrowPointer = &gameObject();
    }
}

void DestinationScription::onTriggerEnter(Collider& other) {
    if (other.gameObject().name() == "Terrain") {
        return;
    }
    // A checkpoint outside any route is a route of its own: touching it completes it.
    GameObject* route = gameObject().parent();
    if (route != nullptr && GlobalVariable::cpNo < route->childCount() - 1) {
        GlobalVariable::cpNo += 1;
        GameObject* next = route->child(GlobalVariable::cpNo);
        GlobalVariable::arrowPointer = next;
        if (next != nullptr) {
            next->setActive(true);
        }
        GlobalVariable::gameCash += 100;
    } else {
        GlobalVariable::levelComp = true;
        GlobalVariable::isHandBrake = true;
    }
    gameObject().setActive(false);
}

}  // namespace cr
