#pragma once
namespace cr {

class ComponentRegistry;

// The development screenshot components, by scene-file name.
void registerToolComponents(ComponentRegistry& registry);

}  // namespace cr
