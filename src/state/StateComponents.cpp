/*
 * Puts the state components into the given registry in one chain of add calls; a new component
 * type joins them by getting its own entry here.
 */
#include "state/StateComponents.h"

#include "platform/scene/ComponentRegistry.h"
#include "state/GameModeScript.h"
#include "state/GlobalVariable.h"
#include "state/SetSound.h"
#include "state/SoundController.h"
#include "state/TotalCoins.h"

namespace cr {

void registerStateComponents(ComponentRegistry& registry) {
    registry.add<GlobalVariable>()
        .add<TotalCoins>()
        .add<SoundController>()
        .add<GameModeScript>()
        .add<SetSound>();
}

}  // namespace cr
