#pragma once
namespace cr {

class ComponentRegistry;

// The decorative motion and effect components, by scene-file name.
void registerAmbientComponents(ComponentRegistry& registry);

}  // namespace cr
