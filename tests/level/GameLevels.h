#pragma once
// The game's levels in build order, from build index 2: the scene each one is, the name its
// tests go by, how long a plain driver is given after the opening, and whether it has traffic.
#include <ostream>
#include <string>
#include <vector>

namespace cr::testing {

struct GameLevel {
    const char* scene;
    const char* test;
    double seconds;
    bool traffic = false;  // traffic cars drive loops in it
};

inline const std::vector<GameLevel>& gameLevels() {
    static const std::vector<GameLevel> levels = {
        {"Meadow Lane", "MeadowLane", 60},    {"Coast Road", "CoastRoad", 80},
        {"Canyon Run", "CanyonRun", 100},     {"Hairpin Pass", "HairpinPass", 120},
        {"City Rush", "CityRush", 120, true},
        {"Dockyard Jumps", "DockyardJumps", 130},
        {"Frost Ridge", "FrostRidge", 140},
        {"Night Boulevard", "NightBoulevard", 150, true},
        {"Stunt Park", "StuntPark", 160},
        {"Highway Dash", "HighwayDash", 180, true},
    };
    return levels;
}

inline void PrintTo(const GameLevel& level, std::ostream* out) {
    *out << level.scene;
}

// The build index of level n (from 0) and the number its button shows (from 1).
inline int levelBuildIndex(std::size_t n) {
    return static_cast<int>(n) + 2;
}

}  // namespace cr::testing
