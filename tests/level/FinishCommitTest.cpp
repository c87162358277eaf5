// The test level's finish writes over many frames (the line unlocks the next level, the finish
// sequence stores the best time, the level flag and its reward, the finished panel pays the
// rest): what reaches the file after any frame is the store before the finish or the whole
// finish, never a part of it. What the file holds after a frame is what a crash right after
// that frame would leave.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "level/LevelDrive.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"

namespace cr {
namespace {

using testing::LevelDrive;

// Key to its stored text, as `settings list` shows it.
using StoredState = std::map<std::string, std::string>;

StoredState onDisk(const std::filesystem::path& file) {
    Log quiet(false);
    SettingsStore reader(quiet);
    reader.open(file, SettingsStore::Access::ReadOnly);
    StoredState state;
    for (const SettingsStore::Entry& entry : reader.entries()) {
        state[entry.key] = entry.value;
    }
    return state;
}

std::string shown(const StoredState& state) {
    std::string text;
    for (const auto& [key, value] : state) {
        text += key + "=" + value + " ";
    }
    return text;
}

// The drive's own frames, from the level's start.
constexpr long kUnlockWritten = 1723;    // the finish line
constexpr long kFinishCommitted = 1742;  // the finished panel has paid, 19 frames later
const StoredState kBeforeFinish = {{"Camera", "1"}, {"VehicleIndex", "2"}};
// The finish line opens the scene after the test level's own.
const int kUnlocked = testing::shippedIndexOf("TestLevel") + 1;
const StoredState kWholeFinish = {{"Camera", "1"},
                                  {"TestLevel", "1"},
                                  {"TestLevel_BestTime", "29.016668"},
                                  {"TotalCoins", "159"},
                                  {"Unlock", std::to_string(kUnlocked)},
                                  {"VehicleIndex", "2"}};

class LevelFinishCommitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(drive.startError, ""); }

    SettingsStore& store() { return drive.kit.store; }

    // Runs one frame and reads the file after it; records its content when the frame
    // committed.
    StoredState step() {
        const auto commits = store().commitCount();
        const long frame = drive.frame();
        drive.runThrough(frame);
        StoredState now = onDisk(store().file());
        if (store().commitCount() != commits) {
            commitsSeen.emplace_back(frame, now);
        }
        return now;
    }

    LevelDrive drive;
    std::vector<std::pair<long, StoredState>> commitsSeen;  // frame, the file after it
};

TEST_F(LevelFinishCommitTest, EveryFrameLeavesTheStoreBeforeTheFinishOrTheWholeFinish) {
    long unlockedAt = -1;
    while (drive.frame() <= LevelDrive::kFinishShown) {
        const long frame = drive.frame();
        const StoredState now = step();
        if (frame >= kUnlockWritten && frame < kFinishCommitted) {
            EXPECT_EQ(now, kBeforeFinish) << "after frame " << frame << ": " << shown(now);
        }
        if (unlockedAt < 0 && store().getInt("Unlock", 0) == kUnlocked) {
            unlockedAt = drive.frame() - 1;
            EXPECT_TRUE(store().commitsHeld());
        }
    }
    EXPECT_EQ(unlockedAt, kUnlockWritten);
    EXPECT_FALSE(store().commitsHeld());
    ASSERT_FALSE(commitsSeen.empty());
    // The finish is one commit, in the frame the panel paid, and nothing after it changes it.
    std::size_t finish = 0;
    while (finish < commitsSeen.size() && commitsSeen[finish].second.count("Unlock") == 0) {
        ++finish;
    }
    ASSERT_LT(finish, commitsSeen.size());
    EXPECT_EQ(commitsSeen[finish].first, kFinishCommitted);
    EXPECT_EQ(commitsSeen[finish].second, kWholeFinish) << shown(commitsSeen[finish].second);
    ASSERT_GT(finish, 0u);
    EXPECT_EQ(commitsSeen[finish - 1].second, kBeforeFinish)
        << shown(commitsSeen[finish - 1].second);
    EXPECT_EQ(onDisk(store().file()), kWholeFinish);
}

TEST_F(LevelFinishCommitTest, LeavingTheLevelDuringTheFinishCommitsWhatItWrote) {
    drive.runThrough(kUnlockWritten + 5);
    ASSERT_EQ(store().getInt("Unlock", 0), kUnlocked);
    ASSERT_TRUE(store().commitsHeld());
    EXPECT_EQ(onDisk(store().file()), kBeforeFinish);
    drive.kit.scenes.loadScene("MainMenu");
    const StoredState after = step();
    EXPECT_FALSE(store().commitsHeld());
    StoredState expected = kBeforeFinish;
    expected["Unlock"] = std::to_string(kUnlocked);
    EXPECT_EQ(after, expected);
}

}  // namespace
}  // namespace cr
