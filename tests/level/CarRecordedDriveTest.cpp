// The built game replays each recorded drive of the second test level headless, with the
// control mode stored beforehand, and leaves the finish in the stored settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <vector>

#include "level/CarLevelDrive.h"
#include "support/GameBinary.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using testing::Layout;

// The game is tested from outside: run() starts the built binary in a scratch folder, and what
// passes between one run and the next is the data folder inside it. One process stores the control
// mode, a second plays the drive, and further ones read the settings back for comparison with the
// summary the drive printed.
class CarRecordedDriveTest : public ::testing::TestWithParam<Layout> {
protected:
    void SetUp() override {
#ifndef CR_GAME_BINARY
        // The skip returns from SetUp at once and the test body isn't run.
        GTEST_SKIP() << "the game binary is not part of this build";
#endif
        scratch_ = testing::freshFolder("car-recorded-drive");
        data_ = scratch_ / "data";
    }
    void TearDown() override {
        // With an error code passed in, remove_all reports a failed clean-up there instead of
        // throwing, so leftovers don't fail the test.
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }
    testing::GameRun run(const Args& args) {
        return testing::runGameBinary(testing::builtGameBinary(), args, scratch_, CR_CONTENT_DIR);
    }
    // A stored value as the settings tool prints it: the value alone.
    std::string stored(const std::string& key) {
        testing::GameRun got = run({"settings", "--data-dir", data_.string(), "get", key});
        EXPECT_EQ(got.code, 0) << key << ": " << got.err;
        return testing::lastLine(got.out);
    }

    fs::path scratch_;
    fs::path data_;
};

TEST_P(CarRecordedDriveTest, TheReplayFinishesAndTheStoreKeepsTheFinish) {
    // The layout's enum value is the stored mode itself, so Joystick is written as 1 and Buttons
    // as 2.
    const std::string mode = std::to_string(static_cast<int>(GetParam()));
    ASSERT_EQ(
        run({"settings", "--data-dir", data_.string(), "set", "selectionMode", "int", mode}).code,
        0);
    // Twenty seconds leave room after the finish, which these drives reach in under 16.5 s.
    testing::GameRun game = run({"--headless", "--scene", "CarLevel", "--input",
                                 testing::carDriveFile(GetParam()).string(), "--data-dir",
                                 data_.string(), "--seconds", "20"});
    ASSERT_EQ(game.code, 0) << game.err;
    // The false turns exceptions off: bad output gives a discarded value, which fails the
    // is_object check below and gets the raw text printed.
    const nlohmann::json summary =
        nlohmann::json::parse(testing::lastLine(game.out), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << game.out;
    EXPECT_EQ(summary["scene"], "CarLevel");
    EXPECT_EQ(summary["finished"], true) << summary.dump();

    EXPECT_EQ(stored("Unlock"), std::to_string(testing::shippedIndexOf("CarLevel") + 1));
    EXPECT_EQ(stored("CarLevel"), "1");
    EXPECT_EQ(stored("selectionMode"), mode) << "the drive leaves the mode alone";
    EXPECT_EQ(stored("TotalCoins"), std::to_string(summary["wallet"].get<int>()));
    // The data folder began empty, so this one race is also the best. The time has been through
    // text on both sides, hence a tolerance instead of equality.
    EXPECT_NEAR(std::stod(stored("CarLevel_BestTime")), summary["raceTime"].get<double>(), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CarRecordedDriveTest,
                         ::testing::Values(Layout::Joystick, Layout::Buttons),
                         [](const auto& info) {
                             return std::string(info.param == Layout::Joystick ? "Joystick"
                                                                               : "Buttons");
                         });

}  // namespace
}  // namespace cr
