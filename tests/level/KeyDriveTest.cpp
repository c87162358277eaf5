// The test level driven with the keyboard alone: the shipped key table presses the chosen
// vehicle's on-screen buttons, so the key drive and the touch drive are the same run.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <system_error>

#include "gameplay/Ace_IngameUiControl.h"
#include "level/LevelDrive.h"
#include "platform/input/KeyCode.h"
#include "platform/input/KeyNames.h"
#include "platform/ui/Button.h"
#include "support/GameBinary.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using testing::LevelDrive;

// Loads the key table from the content folder the build points at. A load error is only an
// expectation here, so the caller still runs on with the bindings that came back.
KeyBindings shippedKeys() {
    KeyBindingsResult keys = loadKeyBindings(fs::path(CR_CONTENT_DIR) / "input" / "keys.json");
    EXPECT_TRUE(keys.ok()) << keys.error;
    return keys.bindings;
}

// Returns the button of the first entry for a key. One key may have several entries, so the test
// level's button name has to come before any other name for that key, or the table check below
// fails.
std::string boundTo(const KeyBindings& keys, int key) {
    for (const KeyBinding& b : keys) {
        if (b.key == key) {
            return b.button;
        }
    }
    return "";
}

TEST(KeyTable, ArrowsWasdAndSpaceDriveAndTheGamesOwnKeysStayKeys) {
    const KeyBindings keys = shippedKeys();
    struct Case {
        int key;
        const char* button;
    };
    for (const Case& c : {Case{Key::Left, "LeftButton"}, Case{Key::A, "LeftButton"},
                          Case{Key::Right, "RightButton"}, Case{Key::D, "RightButton"},
                          Case{Key::Up, "AccelerateButton"}, Case{Key::W, "AccelerateButton"},
                          Case{Key::Down, "ReverseButton"}, Case{Key::S, "ReverseButton"},
                          Case{Key::Space, "BrakeButton"}}) {
        EXPECT_EQ(boundTo(keys, c.key), c.button) << keyName(c.key);
    }
    // Keys the game reads itself: binding them would press a button besides.
    for (int key : {Key::Escape, Key::Return, Key::P, Key::Q, Key::E, Key::C, Key::G, Key::L,
                    Key::LeftControl, Key::RightControl}) {
        EXPECT_EQ(boundTo(keys, key), "") << keyName(key) << " is the game's own key";
    }
    // Every bound key has a button on each vehicle's controls in the test level (its other
    // names are the second level's).
    LevelDrive drive;
    ASSERT_EQ(drive.startError, "");
    // All three vehicles' groups are looked up although the drive chose vehicle 2. No frame is run
    // first, so this reads the object tree and doesn't need the controls to be showing.
    for (const char* controls :
         {"TouchControls/Controls0", "TouchControls/Controls1", "TouchControls/Controls2"}) {
        GameObject* group = drive.kit.find(controls);
        ASSERT_NE(group, nullptr) << controls;
        for (const KeyBinding& b : keys) {
            // A key passes when at least one of its entries names a button in this group. With one
            // key bound to two names, of which only one exists here, both entries pass.
            const bool onScreen =
                std::any_of(keys.begin(), keys.end(), [&](const KeyBinding& other) {
                    // Entries of other keys give null without a lookup. A child of the right name
                    // still fails unless it carries a Button component.
                    GameObject* button =
                        other.key == b.key ? group->findChild(other.button) : nullptr;
                    return button != nullptr && button->getComponent<Button>() != nullptr;
                });
            EXPECT_TRUE(onScreen) << controls << ": nothing for " << keyName(b.key);
        }
    }
}

TEST(KeyDrive, TheKeyboardDrivesTheLevelToTheFinishExactlyAsTheFingersDo) {
    // What the two drives are compared on, without a tolerance. The coins field holds the chances
    // left at the end, not coins.
    struct Outcome {
        float raceTime = 0;
        Vec3 carAt;
        int coins = 0;
        bool finished = false;
    };
    // Plays one input file from a new level with vehicle 2. Building the drive also clears the
    // class-wide button flags, so nothing held in one run reaches the next. Checks inside are
    // expectations because a fatal assertion can't be used in a function that returns a value.
    auto run = [](const fs::path& file) {
        LevelDrive drive(2, file);
        EXPECT_EQ(drive.startError, "");
        // Frame 1160, 20 frames after the controls are due. The reverse flag being set proves that
        // the file's input reaches the car, before the whole drive is compared.
        drive.runThrough(LevelDrive::kControlsDue + 20);
        EXPECT_TRUE(VehicleStandardInput::reverseSp) << file << ": backing up";
        drive.runThrough(LevelDrive::kFinishShown);
        // Everything is read while the drive is alive and goes out by value, since the level ends
        // with this function.
        const Ace_IngameUiControl* ui = Ace_IngameUiControl::Static.get();
        GameObject* finish = drive.kit.find("Canvas/FinishPanel/Buttons");
        // Without the level's UI the time and the chances read -1, which can't pass for the
        // expected 4 chances.
        return Outcome{ui != nullptr ? ui->currentRaceTime : -1.0f,
                       drive.kit.find("Car2")->transform().position(),
                       ui != nullptr ? ui->chancesCount : -1,
                       finish != nullptr && finish->activeInHierarchy()};
    };
    const Outcome touch = run(testing::driveToFinishFile());
    const Outcome keys = run(testing::keyDriveFile());
    // Checked before the comparisons, because two drives that both stopped short could still agree
    // with each other.
    ASSERT_TRUE(touch.finished);
    EXPECT_TRUE(keys.finished) << "the finish panel is up after the key drive";
    EXPECT_EQ(keys.raceTime, touch.raceTime);
    EXPECT_EQ(keys.carAt, touch.carAt);
    EXPECT_EQ(keys.coins, touch.coins);
    EXPECT_EQ(keys.coins, 4) << "the wall behind the start cost one chance";
}

// Runs the built game as its own process on a scratch folder, so these tests see only its exit
// code and its output.
class KeyDriveGame : public ::testing::Test {
protected:
    void SetUp() override {
#ifndef CR_GAME_BINARY
        // Leaves SetUp before the scratch folder is made. The test body doesn't run then, but
        // TearDown still does, with an empty path.
        GTEST_SKIP() << "the game binary is not part of this build";
#endif
        scratch_ = testing::freshFolder("key-drive");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }
    // Starts the game twice on one data folder: first to store vehicle 2, then to play the level
    // with the input file. The folder is named after the input file, so a best time or wallet
    // stored by one drive can't change the other's result.
    nlohmann::json drive(const fs::path& input, const fs::path& content = CR_CONTENT_DIR) {
        const fs::path data = scratch_ / input.stem();
        testing::runGameBinary(
            testing::builtGameBinary(),
            {"settings", "--data-dir", data.string(), "set", "VehicleIndex", "int", "2"}, scratch_,
            content);
        // At 60 frames a second, 36 seconds are 2160 frames, which is past the 1960 at which the
        // finish panel is expected.
        testing::GameRun game =
            testing::runGameBinary(testing::builtGameBinary(),
                                   {"--headless", "--scene", "TestLevel", "--input", input.string(),
                                    "--data-dir", data.string(), "--seconds", "36"},
                                   scratch_, content);
        EXPECT_EQ(game.code, 0) << game.err;
        // The result is the last line of the output. Parsing with exceptions off turns a malformed
        // line into a discarded value, which the caller's is_object check rejects.
        return nlohmann::json::parse(testing::lastLine(game.out), nullptr, false);
    }

    fs::path scratch_;
};

TEST_F(KeyDriveGame, TheGameReplaysAKeyOnlyDriveToTheSameFinishAsTheTouchDrive) {
    const nlohmann::json keys = drive(testing::keyDriveFile());
    const nlohmann::json touch = drive(testing::driveToFinishFile());
    ASSERT_TRUE(keys.is_object());
    EXPECT_EQ(keys["finished"], true) << keys.dump();
    EXPECT_EQ(keys["raceTime"], touch["raceTime"]);
    EXPECT_EQ(keys["wallet"], touch["wallet"]);
    EXPECT_EQ(keys["coinsPickedUp"], touch["coinsPickedUp"]);
}

TEST_F(KeyDriveGame, ABrokenKeyTableStopsTheStartNamingTheFileAndTheEntry) {
    // The table is broken in a copy, so the shipped content stays as it is for the other tests.
    const fs::path content = scratch_ / "content";
    fs::copy(CR_CONTENT_DIR, content, fs::copy_options::recursive);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the game starts. "Up" is a valid entry and "Lft" is not: one bad entry is enough to
    // refuse the table.
    std::ofstream(content / "input" / "keys.json", std::ios::trunc)
        << R"({"bindings": {"Up": "AccelerateButton", "Lft": "LeftButton"}})";
    testing::GameRun game = testing::runGameBinary(
        testing::builtGameBinary(), {"--headless", "--scene", "TestLevel", "--frames", "1"},
        scratch_, content);
    EXPECT_EQ(game.code, 2);
    const std::string expected = "checkpoint-rush: " + (content / "input" / "keys.json").string() +
                                 ": bindings.\"Lft\": unknown key name";
    EXPECT_NE(game.err.find(expected), std::string::npos) << game.err;

    // A missing table is not an error, unlike a broken one: the same content folder without the
    // file must start and end with code 0.
    fs::remove(content / "input" / "keys.json");
    game = testing::runGameBinary(testing::builtGameBinary(),
                                  {"--headless", "--scene", "TestLevel", "--frames", "1"}, scratch_,
                                  content);
    EXPECT_EQ(game.code, 0) << "content without a key table runs without keys: " << game.err;
}

}  // namespace
}  // namespace cr
