#pragma once

namespace cr {

class ComponentRegistry;

// Every component class of the game itself, gathered from each folder's own registration.
void registerGameComponents(ComponentRegistry& registry);

}  // namespace cr
