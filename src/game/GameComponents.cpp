/*
 * Hands one registry to nine folder registrations in turn, from state to gameplay. A component
 * added to one of these folders belongs in that folder's own function; a new folder needs both its
 * include and a call here.
 */
#include "game/GameComponents.h"

#include "ads/AdsComponents.h"
#include "ambient/AmbientComponents.h"
#include "cameras/CameraComponents.h"
#include "frontend/FrontendComponents.h"
#include "gameplay/GameplayComponents.h"
#include "garage/GarageComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/StateComponents.h"
#include "tools/ToolComponents.h"
#include "vehicle/VehicleComponents.h"

namespace cr {

void registerGameComponents(ComponentRegistry& registry) {
    registerStateComponents(registry);
    registerAdsComponents(registry);
    registerVehicleComponents(registry);
    registerCameraComponents(registry);
    registerFrontendComponents(registry);
    registerAmbientComponents(registry);
    registerToolComponents(registry);
    registerGarageComponents(registry);
    registerGameplayComponents(registry);
}

}  // namespace cr
