/*
 * Registers the ten component types of the route in one chain, each add being called on the result
 * of the one before. Upgradelevels, which serves the upgrade scene's buttons, is registered here
 * as well.
 */
#include "gameplay/CoinScript.h"
#include "gameplay/CountDownTimer.h"
#include "gameplay/DestinationScription.h"
#include "gameplay/FAILDPANNEL.h"
#include "gameplay/FinishLineScript.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/IsWheelsOnGround.h"
#include "gameplay/LevelFailedScript.h"
#include "gameplay/Startpoint.h"
#include "gameplay/Upgradelevels.h"
#include "gameplay/WaterScript.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerRouteComponents(ComponentRegistry& registry) {
    registry.add<DestinationScription>()
        .add<FinishLineScript>()
        .add<LevelFailedScript>()
        .add<WaterScript>()
        .add<FAILDPANNEL>()
        .add<Startpoint>()
        .add<IsWheelsOnGround>()
        .add<CountDownTimer>()
        .add<CoinScript>()
        .add<Upgradelevels>();
}

}  // namespace cr
