/*
 * Registers both screenshot components, whose names differ mainly in case: TakeScreenshot flies
 * and captures, takeScreenShot only captures.
 */
#include "tools/ToolComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "tools/TakeScreenShotOnKey.h"
#include "tools/TakeScreenshot.h"

namespace cr {

void registerToolComponents(ComponentRegistry& registry) {
    registry.add<TakeScreenshot>().add<takeScreenShot>();
}

}  // namespace cr
