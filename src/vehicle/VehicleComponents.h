#pragma once
namespace cr {

class ComponentRegistry;

// The vehicle assists, pedals, speedometer and traffic mover, by scene-file name.
void registerVehicleComponents(ComponentRegistry& registry);

}  // namespace cr
