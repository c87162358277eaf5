#pragma once

namespace cr {

class ComponentRegistry;

// The splash and the menu scene's panels: main menu, levels, controls, loading, daily reward,
// store.
void registerFrontendComponents(ComponentRegistry& registry);

}  // namespace cr
