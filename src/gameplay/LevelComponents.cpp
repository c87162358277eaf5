/*
 * Adds three gameplay component types to the registry it is handed, in one chained call.
 */
#include "gameplay/Ace_IngameUiControl.h"
#include "gameplay/GameController.h"
#include "gameplay/GameEnd.h"
#include "gameplay/GameplayComponents.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerLevelComponents(ComponentRegistry& registry) {
    registry.add<Ace_IngameUiControl>().add<GameEnd>().add<GameController>();
}

}  // namespace cr
