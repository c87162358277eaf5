#pragma once
namespace cr {

class ComponentRegistry;

// Rigid bodies, the colliders, wheels and the vehicle-physics controller, by scene-file name.
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace cr
