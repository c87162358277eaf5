// Which levels the autopilot has left, with which layout, and which it plays from the build
// list.
#include "autopilot/LevelPlan.h"

#include <gtest/gtest.h>

#include "autopilot/AutopilotSetup.h"
#include "platform/scene/BuildList.h"

namespace cr {
namespace {

// One plan takes all the steps in order. Level 3 on buttons still needs the stick, so it stays
// next while level 4 is played early on the stick. Once level 3 has both layouts, level 4 comes
// next with buttons, and finishing that leaves nothing.
TEST(LevelPlan, ALevelIsDoneOnceOrWithBothLayoutsOfTheCarController) {
    LevelPlan plan({2, 3, 4});
    const struct {
        const char* name;
        int level;
        Controls controls;
        // Empty means no level is left, and then the stick column is not compared.
        std::optional<int> nextLevel;
        bool stick;
    } steps[] = {
        {"the first level on touch buttons", 2, Controls::VehicleButtons, 3, false},
        {"a car level with buttons asks for the stick", 3, Controls::CarButtons, 3, true},
        {"the same again changes nothing", 3, Controls::CarButtons, 3, true},
        {"a level out of turn counts", 4, Controls::CarStick, 3, true},
        {"the stick finishes the car level", 3, Controls::CarStick, 4, false},
        {"the stick first then asks for the buttons", 4, Controls::CarButtons, std::nullopt, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        plan.finished(step.level, step.controls);
        const std::optional<LevelPlan::Next> next = plan.next();
        // Must stop the test on a mismatch, because the expected level is dereferenced below
        // whenever the plan offers one.
        ASSERT_EQ(next.has_value(), step.nextLevel.has_value());
        if (next) {
            EXPECT_EQ(next->level, *step.nextLevel);
            EXPECT_EQ(next->stick, step.stick);
        }
    }
}

// Neither name is enough alone: "buttons" belongs to two controllers and "car" to two layouts.
TEST(LevelPlan, ProgressLinesNameTheControllerAndTheLayout) {
    EXPECT_EQ(controllerName(Controls::VehicleButtons), "vehicle");
    EXPECT_EQ(layoutName(Controls::VehicleButtons), "buttons");
    EXPECT_EQ(controllerName(Controls::CarButtons), "car");
    EXPECT_EQ(layoutName(Controls::CarButtons), "buttons");
    EXPECT_EQ(controllerName(Controls::CarStick), "car");
    EXPECT_EQ(layoutName(Controls::CarStick), "stick");
}

// Levels are given as build indices, not as a count from one. One and Two sit at 2 and 3, Garage
// at 4 is no level and is skipped, so Three is 5.
TEST(LevelsToPlay, TheFirstLevelsOfTheBuildListOrAnErrorSaid) {
    std::string error;
    const BuildList build = BuildList::parse(R"({"scenes": [
        {"name": "Splash", "file": "a.json"}, {"name": "Menu", "file": "b.json"},
        {"name": "One", "file": "c.json", "level": true},
        {"name": "Two", "file": "d.json", "level": true},
        {"name": "Garage", "file": "e.json"},
        {"name": "Three", "file": "f.json", "level": true}]})",
                                             "build.json", error);
    ASSERT_EQ(error, "");
    const BuildList none =
        BuildList::parse(R"({"scenes": [{"name": "S", "file": "a.json"}]})", "build.json", error);
    ASSERT_EQ(error, "");
    const struct {
        // Held by reference, so both lists must outlive the table.
        const BuildList& build;
        std::optional<int> count;
        std::vector<int> levels;
        std::string error;
    } cases[] = {
        {build, std::nullopt, {2, 3, 5}, ""},
        {build, 1, {2}, ""},
        {build, 3, {2, 3, 5}, ""},
        {build, 4, {}, "--levels 4: the build list has 3 levels"},
        {none, std::nullopt, {}, "--autoplay: the build list has no levels to play"},
    };
    for (const auto& c : cases) {
        // A fresh string for each case keeps one case's message out of the next. Asking for 4 of 3
        // levels gives an empty list and a message, not a shortened list.
        std::string said;
        EXPECT_EQ(levelsToPlay(c.build, c.count, said), c.levels) << c.error;
        EXPECT_EQ(said, c.error);
    }
}

}  // namespace
}  // namespace cr
