/*
 * Gathers the four group registrations into one call, so callers need only this function.
 */
#include "gameplay/GameplayComponents.h"

namespace cr {

void registerGameplayComponents(ComponentRegistry& registry) {
    registerRouteComponents(registry);
    registerLevelComponents(registry);
    registerTrafficComponents(registry);
    registerOpeningComponents(registry);
}

}  // namespace cr
