#pragma once
// The game's answer to `--autoplay`: the autopilot for a run's services, with its plan of
// levels from the build list.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Autoplay.h"

namespace cr {

class BuildList;

// For GameSetup::makeAutoplay. Refuses (null, with `error` said) a build without levels and a
// `--levels` count above the number of levels it has.
std::unique_ptr<AutoplaySource> makeAutopilot(GameServices& services,
                                              const AutoplayRequest& request, std::string& error);

// The build indices of the first `count` levels of the build list (all when none), or an
// empty list with `error` said.
std::vector<int> levelsToPlay(const BuildList& build, std::optional<int> count, std::string& error);

}  // namespace cr
