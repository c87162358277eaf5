/*
 * Declares the ad registration, with a forward declaration in place of the registry header.
 */
#pragma once

namespace cr {

class ComponentRegistry;

void registerAdsComponents(ComponentRegistry& registry);

}  // namespace cr
