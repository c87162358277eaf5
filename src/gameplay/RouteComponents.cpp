#include "gameplay/GameplayComponents.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerRouteComponents(ComponentRegistry& /*registry*/) {}

}  // namespace cr
