/*
 * Declares the call that enters render components in a registry.
 */
#pragma once

namespace cr {

class ComponentRegistry;

void registerRenderComponents(ComponentRegistry& registry);

}  // namespace cr
