/*
 * Adds the road, terrain and props components to the caller's registry, so scene content can use
 * them.
 */
#include "platform/world/WorldComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/world/Props.h"
#include "platform/world/Road.h"
#include "platform/world/Terrain.h"

namespace cr {

void registerWorldComponents(ComponentRegistry& registry) {
    registry.add<Road>().add<Terrain>().add<Props>();
}

}  // namespace cr
