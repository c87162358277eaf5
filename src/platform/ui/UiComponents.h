/*
 * Declares the one call that registers the UI component types.
 */
#pragma once

namespace cr {

class ComponentRegistry;

void registerUiComponents(ComponentRegistry& registry);

}  // namespace cr
