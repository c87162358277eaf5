// The built game's --autoplay, run as CI runs it: headless from a fresh install through every
// level of the build list. Its lines, its summary and the store it leaves must tell the same
// story, down to the coin, and the run is nothing but input: its recording replays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/scene/BuildList.h"
#include "support/GameBinary.h"
#include "support/GameBinaryTest.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using Json = nlohmann::json;

// Parsing runs with exceptions off, so text that is not JSON becomes a discarded value in the list
// instead of a throw. Text without any lines gives an empty list, on which a caller must not call
// back().
std::vector<Json> jsonLines(const std::string& text) {
    std::vector<Json> list;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            list.push_back(Json::parse(line, nullptr, false));
        }
    }
    return list;
}

struct Stored {
    std::string type;
    std::string value;
};

// The daily reward of a first claim, and the coins a finish pays: +10, +100 more on a new best
// time (none stored, or a slower one), then +20 and the race time's whole seconds.
constexpr int kFirstDailyReward = 10;
// The cast drops the fraction: a race of 42.7 s pays 10 + 100 + 20 + 42 = 172 as a new best and 72
// otherwise.
int finishReward(float raceTime, bool newBest) {
    return 10 + (newBest ? 100 : 0) + 20 + static_cast<int>(raceTime);
}

class AutoplayRunTest : public testing::GameBinaryTest {
protected:
    AutoplayRunTest() : GameBinaryTest("cr_autoplay") {}

    testing::GameRun run(const Args& args) {
        return testing::runGameBinary(testing::builtGameBinary(), args, scratch_, CR_CONTENT_DIR);
    }
    // Each call is a separate run of the game, so what carries over between two calls is what the
    // data directory holds.
    testing::GameRun autoplay(const fs::path& data, Args more = {}) {
        Args args{"--headless", "--autoplay", "--data-dir", data.string()};
        args.insert(args.end(), more.begin(), more.end());
        return run(args);
    }
    // Reads the store through the game's own settings command, in a run of its own on the same
    // data directory. A failed exit code is recorded without stopping, so whatever was printed is
    // still parsed.
    std::map<std::string, Stored> stored(const fs::path& data) {
        testing::GameRun listed = run({"settings", "--data-dir", data.string(), "list"});
        EXPECT_EQ(listed.code, 0) << listed.err;
        std::map<std::string, Stored> keys;
        std::istringstream in(listed.out);
        for (std::string line; std::getline(in, line);) {
            // A row is key, tab, type, tab, value. For the key 45 with text and Awarded the tabs
            // sit at 2 and 7, so the type is substr(3, 4) and the value substr(8). Further tabs
            // would stay in the value.
            const auto tab = line.find('\t');
            const auto tab2 = line.find('\t', tab + 1);
            keys[line.substr(0, tab)] = {line.substr(tab + 1, tab2 - tab - 1),
                                         line.substr(tab2 + 1)};
        }
        return keys;
    }
    // Keeps the order of the build list, so front() is the first level the autoplay plays. Entries
    // not marked as levels are left out.
    static std::vector<BuildEntry> levels() {
        std::string error;
        const BuildList build = BuildList::load(fs::path(CR_CONTENT_DIR) / "build.json", error);
        EXPECT_EQ(error, "");
        std::vector<BuildEntry> found;
        for (const BuildEntry& entry : build.entries()) {
            if (entry.level) {
                found.push_back(entry);
            }
        }
        return found;
    }
};

TEST_F(AutoplayRunTest, EveryLevelIsFinishedAndTheStoreHoldsWhatTheFlowsWrote) {
    const testing::GameRun game = autoplay(data_);
    ASSERT_EQ(game.code, 0) << game.err;
    std::vector<Json> printed = jsonLines(game.out);
    ASSERT_GE(printed.size(), 2u) << game.out;
    const Json summary = printed.back();
    printed.pop_back();

    // Each line's wallet and "Unlock" are what the flows so far have paid and opened.
    int wallet = kFirstDailyReward;
    int unlock = 0;
    int coins = 0;
    std::map<std::string, float> best;
    std::map<std::string, std::set<std::string>> finishedWith;  // scene -> layouts
    std::map<std::string, std::string> controllerOf;
    for (const Json& line : printed) {
        SCOPED_TRACE(line.dump());
        // Stops here on a discarded line, since looking up a key in a value that is not an object
        // throws.
        ASSERT_TRUE(line.is_object());
        const std::string scene = line["scene"];
        const float raceTime = line["raceTime"].get<float>();
        coins += line["coinsPickedUp"].get<int>();
        if (line["finished"]) {
            // Decided before best is updated, and strictly: an equal time is no new best.
            // Finishing one scene in 42.5 s twice pays 172, then 72.
            const bool newBest = best.count(scene) == 0 || best[scene] > raceTime;
            wallet += finishReward(raceTime, newBest);
            if (newBest) {
                best[scene] = raceTime;
            }
            // Finishing level 3 gives 4, and finishing level 1 after it leaves 4: replaying a
            // lower level takes no progress back.
            unlock = std::max(unlock, line["level"].get<int>() + 1);
            finishedWith[scene].insert(line["controls"].get<std::string>());
            controllerOf[scene] = line["controller"];
        }
        // Checked for unfinished lines too, where neither figure may have moved. The coins picked
        // up are summed apart and do not enter the expected wallet.
        EXPECT_EQ(line["wallet"], wallet);
        EXPECT_EQ(line["Unlock"], unlock);
    }

    // Every level of the build list, and the car-controller ones in both layouts.
    for (const BuildEntry& level : levels()) {
        SCOPED_TRACE(level.name);
        ASSERT_EQ(finishedWith.count(level.name), 1u) << "never finished";
        // Whole sets are compared, so a level with another controller also fails if it was
        // finished with the stick.
        const std::set<std::string> expected = controllerOf[level.name] == "car"
                                                   ? std::set<std::string>{"buttons", "stick"}
                                                   : std::set<std::string>{"buttons"};
        EXPECT_EQ(finishedWith[level.name], expected);
    }
    EXPECT_EQ(summary["finished"], true) << summary.dump();
    EXPECT_EQ(summary["wallet"], wallet);
    EXPECT_EQ(summary["Unlock"], unlock);
    EXPECT_EQ(summary["coinsPickedUp"], coins) << "counted over the whole run";

    // Exactly the keys these flows write: consent, the day's reward, the wallet, the layout,
    // the progress, and each level's finish and best time.
    std::map<std::string, Stored> keys = stored(data_);
    // The names are copied before the lookups below, because operator[] on the map inserts a key
    // it does not find; taken afterwards, a missing key would look stored.
    std::set<std::string> names;
    for (const auto& [name, value] : keys) {
        names.insert(name);
    }
    std::set<std::string> expected{"UserConsent", "AlreadyGivenDayCount", "TotalCoins",
                                   "selectionMode", "Unlock"};
    for (const auto& [name, value] : keys) {
        // find_first_not_of also returns npos for an empty name, hence the separate test for it.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
            expected.insert(name);  // today's day of the year, which the test cannot fix
            EXPECT_EQ(value.type + " " + value.value, "text Awarded");
        }
    }
    for (const BuildEntry& level : levels()) {
        expected.insert(level.name);
        expected.insert(level.name + "_BestTime");
        EXPECT_EQ(keys[level.name].value, "1") << level.name;
        // The stored time has been through text, so it is compared with a small tolerance. A
        // missing one reads as an empty string, on which std::stod throws and fails the test.
        EXPECT_NEAR(std::stod(keys[level.name + "_BestTime"].value), best[level.name], 1e-4)
            << level.name;
    }
    EXPECT_EQ(names, expected);
    // The loop above accepts however many all-digit keys it meets, so the set comparison alone
    // would pass with none or several.
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& name) {
                                return name.find_first_not_of("0123456789") == std::string::npos;
                            }),
              1)
        << "one day's reward";
    EXPECT_EQ(keys["TotalCoins"].value, std::to_string(wallet));
    EXPECT_EQ(keys["Unlock"].value, std::to_string(unlock));
    EXPECT_EQ(keys["UserConsent"].value, "1");
    EXPECT_EQ(keys["AlreadyGivenDayCount"].value, "1");
}

TEST_F(AutoplayRunTest, ItsRecordingReplaysTheSameRun) {
    const fs::path recording = scratch_ / "autoplay.json";
    const testing::GameRun played =
        autoplay(data_, {"--levels", "1", "--record", recording.string()});
    ASSERT_EQ(played.code, 0) << played.err;
    const Json first = jsonLines(played.out).back();

    // A directory of its own keeps the first run's store out of the replay: with a best time
    // already stored, the same finish would pay 100 less.
    const fs::path again = scratch_ / "again";
    // No --autoplay here: the recorded input does the driving, and --frames ends the run after as
    // many frames as the first one reported.
    const testing::GameRun replayed =
        run({"--headless", "--input", recording.string(), "--data-dir", again.string(), "--frames",
             std::to_string(first["frames"].get<long>())});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(jsonLines(replayed.out).back(), first);
    EXPECT_EQ(stored(again).at("TotalCoins").value, stored(data_).at("TotalCoins").value);
}

TEST_F(AutoplayRunTest, LevelsCountsTheLevelsPlayedFromTheFirst) {
    const testing::GameRun game = autoplay(data_, {"--levels", "1"});
    ASSERT_EQ(game.code, 0) << game.err;
    const std::vector<Json> printed = jsonLines(game.out);
    ASSERT_EQ(printed.size(), 2u) << game.out;
    EXPECT_EQ(printed[0]["level"], levels().front().index);
    EXPECT_EQ(printed[0]["finished"], true);
    EXPECT_EQ(printed[1]["scene"], levels().front().name) << "the run ends at the finish";
}

TEST_F(AutoplayRunTest, ABadLevelCountIsRefusedBeforeTheRun) {
    const std::size_t count = levels().size();
    // The smallest count that is too large: with 12 levels it is 13, and the message must name
    // both numbers.
    const std::string tooMany = std::to_string(count + 1);
    const struct {
        Args args;
        std::string error;
    } cases[] = {
        {{"--autoplay", "--levels", "0"},
         "--levels needs a whole number of levels, 1 or more, not \"0\""},
        {{"--autoplay", "--levels", "all"},
         "--levels needs a whole number of levels, 1 or more, not \"all\""},
        {{"--autoplay", "--levels", tooMany},
         "--levels " + tooMany + ": the build list has " + std::to_string(count) +
             (count == 1 ? " level" : " levels")},
        {{"--levels", "1"}, "--levels counts the levels the autoplay plays: it needs --autoplay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Args args{"--headless", "--data-dir", data_.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const testing::GameRun game = run(args);
        EXPECT_EQ(game.code, 2);
        EXPECT_NE(game.err.find("checkpoint-rush: " + c.error + "\n"), std::string::npos)
            << game.err;
        EXPECT_EQ(game.out, "") << "nothing was played";
    }
}

}  // namespace
}  // namespace cr
