/*
 * Picks the next level to play by testing each one, in list order, against the set of controls it
 * was finished with.
 */
#include "autopilot/LevelPlan.h"

namespace cr {

std::string controllerName(Controls controls) {
    return controls == Controls::VehicleButtons ? "vehicle" : "car";
}

std::string layoutName(Controls controls) {
    return controls == Controls::CarStick ? "stick" : "buttons";
}

bool LevelPlan::done(int level) const {
    const auto found = done_.find(level);
    if (found == done_.end()) {
        return false;
    }
    const std::set<Controls>& with = found->second;
    // {CarButtons} alone leaves the level open; adding CarStick closes it.
    return with.count(Controls::VehicleButtons) > 0 ||
           (with.count(Controls::CarButtons) > 0 && with.count(Controls::CarStick) > 0);
}

std::optional<LevelPlan::Next> LevelPlan::next() const {
    for (int level : levels_) {
        if (done(level)) {
            continue;
        }
        const auto found = done_.find(level);
        const bool buttonsDone =
            found != done_.end() && found->second.count(Controls::CarButtons) > 0;
        // After {CarButtons} the stick is chosen; with nothing recorded, or only {CarStick}, the
        // buttons are.
        return Next{level, buttonsDone};
    }
    return std::nullopt;
}

}  // namespace cr
