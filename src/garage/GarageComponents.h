#pragma once
namespace cr {

class ComponentRegistry;

// The vehicle selection with its popups and paint, the truck garage and the car showroom.
void registerGarageComponents(ComponentRegistry& registry);

}  // namespace cr
