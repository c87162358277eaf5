#include "gameplay/GameplayComponents.h"

#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerGameplayComponents(ComponentRegistry& /*registry*/) {}

}  // namespace cr
