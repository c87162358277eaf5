#include "state/StateComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "state/GlobalVariable.h"
#include "state/TotalCoins.h"

namespace cr {

void registerStateComponents(ComponentRegistry& registry) {
    registry.add<GlobalVariable>().add<TotalCoins>();
}

}  // namespace cr
