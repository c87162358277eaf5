/*
 * Registers the six component classes behind a level's opening, its route display and its
 * checkpoint guide, chaining the calls on what add returns.
 */
#include "gameplay/CheckpointGuide.h"
#include "gameplay/DriverWalk.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/LevelDetails.h"
#include "gameplay/LevelOpening.h"
#include "gameplay/RouteFlyOver.h"
#include "gameplay/RouteMarkers.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerOpeningComponents(ComponentRegistry& registry) {
    registry.add<LevelDetails>()
        .add<LevelOpening>()
        .add<RouteFlyOver>()
        .add<RouteMarkers>()
        .add<DriverWalk>()
        .add<CheckpointGuide>();
}

}  // namespace cr
