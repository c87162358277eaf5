#pragma once
namespace cr {

class ComponentRegistry;

// The follow, offset, scroll and body-swap cameras, by scene-file name.
void registerCameraComponents(ComponentRegistry& registry);

}  // namespace cr
