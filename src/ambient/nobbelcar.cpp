/*
 * Switches the linked object off when a Player-tagged collider enters; an empty handle leaves just
 * the log lines.
 */
#include "ambient/nobbelcar.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace cr {

void nobbelcar::onTriggerEnter(Collider& other) {
    engine().log().debug("wrking");
    if (!other.gameObject().compareTag("Player")) {
        return;
    }
    engine().log().debug("wrking");
    if (GameObject* character = nobbel.get()) {
        character->setActive(false);
    }
}

}  // namespace cr
