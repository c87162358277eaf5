// The built game replays the recorded drive headless and its exit summary agrees with the
// settings it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "level/LevelDrive.h"
#include "support/GameBinary.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

using testing::lastLine;

// Every check here goes through the game binary run as a separate process. A test reads the JSON
// summary from the last line of the game's output, then asks the binary's settings command what
// was stored. Both runs get the same data folder, so the summary is compared with values that
// outlived the game process.
class LevelRecordedDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef CR_GAME_BINARY
        // Skipping returns from SetUp before the folder is made. GoogleTest then leaves out the
        // test body but still calls TearDown.
        GTEST_SKIP() << "the game binary is not part of this build";
#endif
        scratch_ = testing::freshFolder("recorded-drive");
        data_ = scratch_ / "data";
    }
    void TearDown() override {
        // With an error code, a failed clean-up does not throw out of TearDown.
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    using Outcome = testing::GameRun;

    Outcome run(const Args& args) {
        return testing::runGameBinary(testing::builtGameBinary(), args, scratch_, CR_CONTENT_DIR);
    }
    // A stored value as the settings tool lists it ("<key><TAB><type><TAB><value>").
    std::string stored(const std::string& key, const std::string& type) {
        // Each lookup starts the binary again, so call it only after the game run has exited.
        Outcome got = run({"settings", "--data-dir", data_.string(), "list"});
        EXPECT_EQ(got.code, 0) << key << ": " << got.err;
        const std::string prefix = key + "\t" + type + "\t";
        std::istringstream in(got.out);
        for (std::string line; std::getline(in, line);) {
            // Matches only at the start of the line. The tab after the key keeps "Unlock" from
            // matching a longer key such as "Unlocked".
            if (line.rfind(prefix, 0) == 0) {
                return line.substr(prefix.size());
            }
        }
        ADD_FAILURE() << key << " is not listed as " << type << ": " << got.out;
        // The failure is already recorded; a parsable "0" keeps stoi and stod from throwing, so
        // the remaining checks still run.
        return "0";
    }
    int storedInt(const std::string& key) {
        return std::stoi(stored(key, "int"));
    }
    double storedFloat(const std::string& key) {
        return std::stod(stored(key, "float"));
    }

    fs::path scratch_;
    fs::path data_;
};

TEST_F(LevelRecordedDriveTest, TheReplayedDriveFinishesAndItsSummaryMatchesTheStore) {
    ASSERT_EQ(
        run({"settings", "--data-dir", data_.string(), "set", "VehicleIndex", "int", "2"}).code, 0);
    Outcome game =
        run({"--headless", "--scene", "TestLevel", "--input", testing::driveToFinishFile().string(),
             "--data-dir", data_.string(), "--seconds", "36"});
    ASSERT_EQ(game.code, 0) << game.err;
    const nlohmann::json summary = nlohmann::json::parse(lastLine(game.out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << game.out;
    EXPECT_EQ(summary["scene"], "TestLevel");
    EXPECT_EQ(summary["finished"], true) << summary.dump();
    ASSERT_TRUE(summary["raceTime"].is_number()) << summary.dump();
    // A first finish: the race time is the finishing time, which is also the best time stored.
    EXPECT_NEAR(summary["raceTime"].get<double>(), storedFloat("TestLevel_BestTime"), 1e-4);
    EXPECT_LT(summary["raceTime"].get<double>(), 36.0) << "fixed at the finish, not at exit";
    EXPECT_GT(summary["coinsPickedUp"].get<int>(), 0);
    EXPECT_EQ(summary["coinsPickedUp"], 5) << "the five route coins, once each";
    EXPECT_EQ(summary["wallet"], storedInt("TotalCoins"));
    EXPECT_EQ(summary["Unlock"], storedInt("Unlock"));
    EXPECT_EQ(summary["Unlock"], testing::shippedIndexOf("TestLevel") + 1);
    EXPECT_GT(summary["wallet"].get<int>(), 130) << "paid for the finish";
    // First finish 10, best time 100, finish 20 and the 29 whole seconds of the drive.
    EXPECT_EQ(summary["wallet"], 159);
}

// The same timeline cut at 25 s, before the finish at about 29 s. The fresh data folder means the
// zeros cannot be hidden by an earlier run's coins.
TEST_F(LevelRecordedDriveTest, ARunStoppedBeforeTheFinishSaysSo) {
    Outcome game =
        run({"--headless", "--scene", "TestLevel", "--input", testing::driveToFinishFile().string(),
             "--data-dir", data_.string(), "--seconds", "25"});
    ASSERT_EQ(game.code, 0) << game.err;
    const nlohmann::json summary = nlohmann::json::parse(lastLine(game.out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << game.out;
    EXPECT_EQ(summary["finished"], false);
    EXPECT_EQ(summary["wallet"], 0);
    EXPECT_EQ(summary["Unlock"], 0);
}

// A replay in a window steps the game by the recording's frame times, whatever the window's own
// frame rate: with every drawn frame made slow (SDL's offscreen driver), it still reaches the
// same finish, and says so in the same summary line, as the replay headless.
TEST_F(LevelRecordedDriveTest, AReplayInASlowWindowReachesTheSameFinishAsHeadless) {
    const fs::path windowData = scratch_ / "window-data";
    for (const fs::path& data : {data_, windowData}) {
        ASSERT_EQ(
            run({"settings", "--data-dir", data.string(), "set", "VehicleIndex", "int", "2"}).code,
            0);
    }
    const Args drive = {"--scene",   "TestLevel", "--input", testing::driveToFinishFile().string(),
                        "--seconds", "34"};
    auto with = [&drive](Args more) {
        more.insert(more.end(), drive.begin(), drive.end());
        return more;
    };
    Outcome headless = run(with({"--headless", "--data-dir", data_.string()}));
    Outcome window = run(with({"--frame-delay", "60", "--data-dir", windowData.string()}));
    ASSERT_EQ(headless.code, 0) << headless.err;
    ASSERT_EQ(window.code, 0) << window.err;
    const nlohmann::json summary = nlohmann::json::parse(lastLine(headless.out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << headless.out;
    EXPECT_EQ(summary["finished"], true) << summary.dump();
    EXPECT_EQ(summary["coinsPickedUp"], 5);
    EXPECT_EQ(lastLine(window.out), lastLine(headless.out));
}

}  // namespace
}  // namespace cr
