/*
 * Adds the frontend's component types to the registry in one chain of calls. Each type is named as
 * a template argument, which is why its header is included here; a component joining this group
 * needs both its include and its own add call.
 */
#include "frontend/FrontendComponents.h"

#include "frontend/ControlSelection.h"
#include "frontend/CreditsMenu.h"
#include "frontend/LoadingRotation.h"
#include "frontend/LoadingScript.h"
#include "frontend/LockLevels.h"
#include "frontend/MainMenu.h"
#include "frontend/MainMenuScreens.h"
#include "frontend/PanelSwitch.h"
#include "frontend/SpalshScreen.h"
#include "frontend/StoreMenu.h"
#include "frontend/dailyBonus.h"
#include "frontend/levelSelection.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

void registerFrontendComponents(ComponentRegistry& registry) {
    registry.add<SpalshScreen>()
        .add<MainMenuScreens>()
        .add<MainMenu>()
        .add<CreditsMenu>()
        .add<levelSelection>()
        .add<ControlSelection>()
        .add<LoadingRotation>()
        .add<LoadingScript>()
        .add<LockLevels>()
        .add<dailyBonus>()
        .add<StoreMenu>()
        .add<PanelSwitch>();
}

}  // namespace cr
