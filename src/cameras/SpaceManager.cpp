/*
 * Keeps the scroll direction seen at start and writes it back over later changes.
 */
#include "cameras/SpaceManager.h"

namespace cr {

void SpaceManager::start() {
    direction = scrollDirection;
    instance = this;
}

void SpaceManager::update() {
    if (scrollDirection != direction) {
        scrollDirection = direction;
    }
}

}  // namespace cr
