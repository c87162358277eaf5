#pragma once

namespace cr {

class ComponentRegistry;

// The level's components: the route and its outcome, the timer and coins.
void registerRouteComponents(ComponentRegistry& registry);
// The level's screen and controller: the in-game UI, the finished panel, the gameplay controller.
void registerLevelComponents(ComponentRegistry& registry);
// Traffic stops, gates, doors, visibility volumes and the pause key.
void registerTrafficComponents(ComponentRegistry& registry);
void registerGameplayComponents(ComponentRegistry& registry);

// Every component class of the game itself, from every folder.
void registerGameComponents(ComponentRegistry& registry);

}  // namespace cr
