#include "gameplay/GameplayComponents.h"

#include "ads/AdsComponents.h"
#include "cameras/CameraComponents.h"
#include "garage/GarageComponents.h"
#include "platform/scene/ComponentRegistry.h"
#include "state/StateComponents.h"
#include "vehicle/VehicleComponents.h"

namespace cr {

void registerGameplayComponents(ComponentRegistry& registry) {
    registerRouteComponents(registry);
    registerLevelComponents(registry);
    registerTrafficComponents(registry);
}

void registerGameComponents(ComponentRegistry& registry) {
    registerStateComponents(registry);
    registerAdsComponents(registry);
    registerVehicleComponents(registry);
    registerCameraComponents(registry);
    registerGarageComponents(registry);
    registerGameplayComponents(registry);
}

}  // namespace cr
