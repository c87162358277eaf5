#include "gameplay/GameplayComponents.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerLevelComponents(ComponentRegistry& /*registry*/) {}

}  // namespace cr
