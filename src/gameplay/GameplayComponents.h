#pragma once

namespace cr {

class ComponentRegistry;

// The level's components: the route and its outcome, the timer and coins.
void registerRouteComponents(ComponentRegistry& registry);
// The level's screen and controller: the in-game UI, the finished panel, the gameplay controller.
void registerLevelComponents(ComponentRegistry& registry);
// Traffic stops, gates, doors, visibility volumes and the pause key.
void registerTrafficComponents(ComponentRegistry& registry);
// What the level frame adds: the level's details, its opening and the next-checkpoint guide.
void registerOpeningComponents(ComponentRegistry& registry);
// The four above: every component class of this folder.
void registerGameplayComponents(ComponentRegistry& registry);

}  // namespace cr
