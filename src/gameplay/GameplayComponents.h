#pragma once

namespace cr {

class ComponentRegistry;

void registerGameplayComponents(ComponentRegistry& registry);

}  // namespace cr
