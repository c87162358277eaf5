/*
 * Registers the five traffic-related component types in one chained call, the vehicle's pause
 * component among them.
 */
#include "gameplay/AllowScript.h"
#include "gameplay/CarRayControl.h"
#include "gameplay/GameplayComponents.h"
#include "gameplay/RigidbodyPause.h"
#include "gameplay/StopTraffic.h"
#include "gameplay/VisibleScript.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerTrafficComponents(ComponentRegistry& registry) {
    registry.add<StopTraffic>()
        .add<AllowScript>()
        .add<CarRayControl>()
        .add<VisibleScript>()
        .add<RigidbodyPause>();
}

}  // namespace cr
