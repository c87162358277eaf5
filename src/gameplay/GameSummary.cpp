#include "gameplay/GameSummary.h"

#include "gameplay/Ace_IngameUiControl.h"
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"
#include "state/GlobalVariable.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {

void addGameSummary(Engine& engine, nlohmann::json& summary) {
    const Ace_IngameUiControl* level = Ace_IngameUiControl::Static.get();
    // Finished once the sequence has started and its delayed step (times and rewards) has run.
    summary["finished"] = level != nullptr && level->doOnce && !level->isInvoking("GameFinish");
    if (level != nullptr) {
        summary["raceTime"] = level->currentRaceTime;
    }
    summary["coinsPickedUp"] = GlobalVariable::totCoin;
    const SettingsStore& store = engine.get<SettingsStore>();
    summary["wallet"] = readSetting(store, keys::TotalCoins);
    summary["Unlock"] = readSetting(store, keys::Unlock);
}

}  // namespace cr
