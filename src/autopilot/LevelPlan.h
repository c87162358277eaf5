#pragma once
// Which levels the autopilot still has to finish, and with which controls. A level on the
// vehicle-physics controller is done once finished; a level on the game's own car controller
// is done once finished with each of its two layouts, the buttons and the stick.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace cr {

enum class Controls { VehicleButtons, CarButtons, CarStick };

// "vehicle" or "car", and "buttons" or "stick", as the progress lines name them.
std::string controllerName(Controls controls);
std::string layoutName(Controls controls);

class LevelPlan {
public:
    // Build indices of the levels to play, in the order to play them.
    explicit LevelPlan(std::vector<int> levels) : levels_(std::move(levels)) {}

    void finished(int level, Controls controls) { done_[level].insert(controls); }

    struct Next {
        int level = 0;
        bool stick = false;  // choose the stick layout for it
    };
    // The first level not yet done, or none once all are.
    std::optional<Next> next() const;
    const std::vector<int>& levels() const { return levels_; }

private:
    bool done(int level) const;

    std::vector<int> levels_;
    std::map<int, std::set<Controls>> done_;
};

}  // namespace cr
