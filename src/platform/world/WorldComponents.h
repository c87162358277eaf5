#pragma once

namespace cr {

class ComponentRegistry;

// The components that build a level's world from content: Road, Terrain, Props.
void registerWorldComponents(ComponentRegistry& registry);

}  // namespace cr
