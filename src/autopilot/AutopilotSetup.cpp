/*
 * Turns the build list and an optional level count into the plan an autopilot is built with.
 * levelsToPlay picks the build indices, and makeAutopilot takes an empty list from it as a refusal
 * and builds nothing.
 */
#include "autopilot/AutopilotSetup.h"

#include "autopilot/Autopilot.h"
#include "platform/app/GameServices.h"
#include "platform/scene/BuildList.h"

namespace cr {

std::vector<int> levelsToPlay(const BuildList& build, std::optional<int> count,
                              std::string& error) {
    std::vector<int> levels;
    for (const BuildEntry& entry : build.entries()) {
        if (entry.level) {
            // Keeps the entry's own build index, not its place among the levels: if entries 0, 1
            // and 2 exist and only 0 is no level, the result is {1, 2}.
            levels.push_back(entry.index);
        }
    }
    if (levels.empty()) {
        error = "--autoplay: the build list has no levels to play";
        return {};
    }
    if (count && *count > static_cast<int>(levels.size())) {
        error = "--levels " + std::to_string(*count) + ": the build list has " +
                std::to_string(levels.size()) + (levels.size() == 1 ? " level" : " levels");
        return {};
    }
    if (count) {
        // Without the check above, a larger count would pad the list with zeros, which would pass
        // as build indices.
        levels.resize(static_cast<std::size_t>(*count));
    }
    return levels;
}

std::unique_ptr<AutoplaySource> makeAutopilot(GameServices& services,
                                              const AutoplayRequest& request, std::string& error) {
    std::vector<int> levels = levelsToPlay(services.scenes.buildList(), request.levels, error);
    if (levels.empty()) {
        return nullptr;
    }
    return std::make_unique<Autopilot>(
        Autopilot::Services{services.engine, services.ui, services.scenes, services.store},
        LevelPlan(std::move(levels)), request.printLine);
}

}  // namespace cr
