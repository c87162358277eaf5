// The built game replays the recorded drive headless and its exit summary agrees with the
// settings it leaves behind.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "level/LevelDrive.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

std::string quoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lastLine(const std::string& text) {
    std::istringstream in(text);
    std::string last;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

class LevelRecordedDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef CR_GAME_BINARY
        GTEST_SKIP() << "the game binary is not part of this build";
#endif
        scratch_ = testing::freshFolder("recorded-drive");
        data_ = scratch_ / "data";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    struct Outcome {
        int code = -1;
        std::string out;
        std::string err;
    };

    // Runs the game with `args`; HOME and XDG_DATA_HOME point into the scratch folder.
    Outcome run(const Args& args) {
        std::string command = "cd " + quoted(scratch_.string()) +
                              " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME=" +
                              quoted((scratch_ / "home").string()) +
                              " XDG_DATA_HOME=" + quoted((scratch_ / "xdg").string()) +
                              " CHECKPOINT_RUSH_CONTENT=" + quoted(CR_CONTENT_DIR) + " " +
                              quoted(gameBinary());
        for (const std::string& arg : args) {
            command += " " + quoted(arg);
        }
        command += " >" + quoted((scratch_ / "out.txt").string()) + " 2>" +
                   quoted((scratch_ / "err.txt").string()) + " </dev/null";
        const int status = std::system(command.c_str());
        Outcome outcome;
        outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        outcome.out = readFile(scratch_ / "out.txt");
        outcome.err = readFile(scratch_ / "err.txt");
        return outcome;
    }
    // The stored int as the settings tool prints it ("int<TAB>value").
    double storedFloat(const std::string& key) {
        Outcome got = run({"settings", "--data-dir", data_.string(), "get", key});
        EXPECT_EQ(got.code, 0) << key << ": " << got.err;
        const std::string prefix = "float\t";
        const std::string line = lastLine(got.out);
        if (line.rfind(prefix, 0) != 0) {
            ADD_FAILURE() << key << " printed " << got.out;
            return -1;
        }
        return std::stod(line.substr(prefix.size()));
    }

    nlohmann::json storedInt(const std::string& key) {
        Outcome got = run({"settings", "--data-dir", data_.string(), "get", key});
        EXPECT_EQ(got.code, 0) << key << ": " << got.err;
        const std::string prefix = "int\t";
        const std::string line = lastLine(got.out);
        if (line.rfind(prefix, 0) != 0) {
            ADD_FAILURE() << key << " printed " << got.out;
            return nullptr;
        }
        return std::stoi(line.substr(prefix.size()));
    }

    static std::string gameBinary() {
#ifdef CR_GAME_BINARY
        return CR_GAME_BINARY;
#else
        return "";
#endif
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
    EXPECT_EQ(summary["wallet"], storedInt("TotalCoins"));
    EXPECT_EQ(summary["Unlock"], storedInt("Unlock"));
    EXPECT_EQ(summary["Unlock"], 3);
    EXPECT_GT(summary["wallet"].get<int>(), 130) << "paid for the finish";
}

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

}  // namespace
}  // namespace cr
