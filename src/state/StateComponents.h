/*
 * Declares the function that adds the state components to a registry.
 */
#pragma once

namespace cr {

class ComponentRegistry;

void registerStateComponents(ComponentRegistry& registry);

}  // namespace cr
