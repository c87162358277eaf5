#include "platform/ui/UiComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Text.h"

namespace cr {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Text>();
}

}  // namespace cr
