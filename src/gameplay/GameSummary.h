#pragma once
// The game's part of the one-line summary a run prints at exit: whether the level's finish
// sequence ran, its race time, the coins picked up, and the wallet and "Unlock" as stored.
// Level entries come from the level scene that is live when the summary is taken; the stored
// ones from the settings store, which is what the next run will see.
#include <nlohmann/json.hpp>

namespace cr {

class Engine;

// For GameSetup::addToSummary. Adds "finished", "coinsPickedUp", "wallet", "Unlock", and
// "raceTime" when a level scene is live.
void addGameSummary(Engine& engine, nlohmann::json& summary);

}  // namespace cr
