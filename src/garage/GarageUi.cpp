/*
 * Wraps handle lookups for the garage panels, so callers need no null checks; a missing object
 * counts as not shown.
 */
#include "garage/GarageUi.h"

#include "state/SoundController.h"

namespace cr {

void setShown(const Handle<GameObject>& object, bool active) {
    if (GameObject* o = object.get()) {
        o->setActive(active);
    }
}

bool isShown(const Handle<GameObject>& object) {
    const GameObject* o = object.get();
    return o != nullptr && o->activeSelf();
}

void playGarageClick() {
    if (SoundController* sound = SoundController::Static.get()) {
        sound->PlayClickSound();
    }
}

}  // namespace cr
