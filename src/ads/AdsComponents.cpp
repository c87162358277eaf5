/*
 * Enters the ad controller in the component registry the caller passes in.
 */
#include "ads/AdsComponents.h"

#include "ads/AdController.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerAdsComponents(ComponentRegistry& registry) {
    registry.add<AdController>();
}

}  // namespace cr
