// A settings writer and a game run, each killed with SIGKILL at many random moments: each
// frame's writes are all there or all absent, and nothing committed earlier is ever lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/TempFolder.h"
#include "support/GameBinary.h"

namespace cr {
namespace {

constexpr int kKills = 200;
constexpr int kKeysPerFrame = 8;

// Frame n writes n under every key, renames a text and deletes the previous frame's marker, so
// a half-applied frame shows as keys that disagree.
[[noreturn]] void writeFramesForever(const std::filesystem::path& file, int reportFd, int start) {
    Log log(false);
    SettingsStore store(log);
    store.open(file);
    for (int frame = start + 1;; ++frame) {
        for (int k = 0; k < kKeysPerFrame; ++k) {
            store.setInt("key" + std::to_string(k), frame);
        }
        store.setText("name", "frame " + std::to_string(frame));
        store.deleteKey("marker" + std::to_string(frame - 1));
        store.setInt("marker" + std::to_string(frame), 1);
        store.save();
        if (store.isDirty()) {
            _exit(3);
        }
        // Told only after the commit returned: from here on the frame must survive.
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) {
            _exit(4);
        }
    }
}

TEST(StoreCrashSafetyTest, EveryFrameIsWholeOrAbsentAcross200Kills) {
    test::TempFolder folder;
    const auto file = settingsFileIn(folder.path());
    std::mt19937 random(20261224);  // fixed: a failure reproduces
    std::uniform_int_distribution<int> delayMicros(0, 15000);
    int committed = 0;  // the latest frame any writer reported as saved
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            writeFramesForever(file, pipeFds[1], committed);
        }
        close(pipeFds[1]);
        // Each kill falls amid writing: after the writer's first save, at a random moment.
        int first = 0;
        ASSERT_EQ(read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        committed = std::max(committed, first);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed by itself: " << status;
        for (int frame = 0; read(pipeFds[0], &frame, sizeof frame) == sizeof frame;) {
            committed = std::max(committed, frame);
        }
        close(pipeFds[0]);

        Log log(false);
        SettingsStore store(log);
        store.open(file);
        ASSERT_TRUE(store.isOpen());
        ASSERT_TRUE(log.recent().empty()) << log.recent().front();
        const int stored = store.getInt("key0", 0);
        ASSERT_GE(stored, committed) << "a committed frame was lost";
        for (int k = 1; k < kKeysPerFrame; ++k) {
            ASSERT_EQ(store.getInt("key" + std::to_string(k), 0), stored) << "key" << k;
        }
        if (stored > 0) {
            EXPECT_EQ(store.getText("name", ""), "frame " + std::to_string(stored));
            EXPECT_TRUE(store.hasKey("marker" + std::to_string(stored)));
            EXPECT_FALSE(store.hasKey("marker" + std::to_string(stored - 1)));
        }
        // The next writer goes on from what is there, as the next game run would.
        committed = stored;
    }
    EXPECT_GE(committed, kKills);
}

// A whole store: our layout, readable by every command, with no journal to roll back.
void expectWholeStore(const std::filesystem::path& file) {
    std::error_code ec;
    EXPECT_EQ(std::filesystem::file_size(file.string() + "-journal", ec) > 0 && !ec, false)
        << "a hot journal beside it";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT user_version FROM pragma_user_version), "
                                 "(SELECT count(*) FROM sqlite_master WHERE name = 'settings')",
                                 -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW) << sqlite3_errmsg(db);
    EXPECT_EQ(sqlite3_column_int(statement, 0), 1) << "layout version";
    EXPECT_EQ(sqlite3_column_int(statement, 1), 1) << "settings table";
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

TEST(StoreCrashSafetyTest, AKillWhileTheStoreIsFirstMadeLeavesNoStoreOrAWholeOneAcross200Kills) {
    test::TempFolder folder;
    const auto file = settingsFileIn(folder.path() / "data");
    auto makeStore = [&file] {
        Log log(false);
        SettingsStore store(log);
        store.open(file);
        store.setInt("made", 1);
        store.save();
        _exit(store.isDirty() ? 3 : 0);
    };
    // Timed once, fork to exit, to spread the kills over the making of the file.
    const auto timedStart = std::chrono::steady_clock::now();
    pid_t timed = fork();
    ASSERT_GE(timed, 0);
    if (timed == 0) {
        makeStore();
    }
    int timedStatus = 0;
    waitpid(timed, &timedStatus, 0);
    ASSERT_TRUE(WIFEXITED(timedStatus) && WEXITSTATUS(timedStatus) == 0) << timedStatus;
    const auto whole = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - timedStart);
    std::mt19937 random(20270105);  // fixed: a failure reproduces
    std::uniform_int_distribution<long> delayMicros(0, whole.count() * 3 / 2);
    int none = 0;
    int empty = 0;
    int withValue = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        std::filesystem::remove_all(file.parent_path());
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            makeStore();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!std::filesystem::exists(file)) {
            ++none;
            continue;
        }
        expectWholeStore(file);
        // Read as the tool reads it, then as the next run opens it.
        for (auto access : {SettingsStore::Access::ReadOnly, SettingsStore::Access::ReadWrite}) {
            Log log(false);
            SettingsStore store(log);
            store.open(file, access);
            ASSERT_TRUE(store.isOpen());
            ASSERT_TRUE(log.recent().empty()) << log.recent().front();
            ASSERT_LE(store.entries().size(), 1u);
            if (access == SettingsStore::Access::ReadOnly) {
                ++(store.hasKey("made") ? withValue : empty);
            }
        }
    }
    std::printf(
        "kills while the store was made: %d left none, %d an empty store, %d one with "
        "its first value\n",
        none, empty, withValue);
    EXPECT_EQ(none + empty + withValue, kKills);
}

// What the store holds: key to type and value.
using StoreState = std::map<std::string, std::pair<SettingsStore::Entry::Type, std::string>>;

StoreState readState(const std::filesystem::path& file,
                     SettingsStore::Access access = SettingsStore::Access::ReadOnly) {
    Log log(false);
    SettingsStore store(log);
    store.open(file, access);
    EXPECT_TRUE(log.recent().empty()) << log.recent().front();
    StoreState state;
    for (const SettingsStore::Entry& entry : store.entries()) {
        state[entry.key] = {entry.type, entry.value};
    }
    return state;
}

std::string shown(const StoreState& state) {
    std::string text;
    for (const auto& [key, value] : state) {
        text += key + "=" + value.second + " ";
    }
    return text;
}

// The game, headless, on the test level driven to its finish by the recorded touch drive: the
// run writes the store as it goes (the camera, the next level unlocked, then the finish: level
// done, best time and wallet in one frame, the race-time reward in the next).
// What "Unlock" holds once a scene is finished: the build index after its own, as the shipped
// build list has it.
std::string unlockAfter(const std::string& scene) {
    std::ifstream in(std::filesystem::path(CR_CONTENT_DIR) / "build.json");
    const nlohmann::json list = nlohmann::json::parse(in, nullptr, false);
    int index = 0;
    for (const nlohmann::json& entry : list.value("scenes", nlohmann::json::array())) {
        if (entry.value("name", "") == scene) {
            return std::to_string(index + 1);
        }
        ++index;
    }
    return "not in the build list";
}

class GameRunCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (testing::builtGameBinary().empty()) {
            GTEST_SKIP() << "the game binary is not part of this build";
        }
        data_ = folder_.path() / "data";
        std::filesystem::create_directories(data_);
        seed_ = folder_.path() / "seed.db";
        Log log(false);
        SettingsStore store(log);
        store.open(seed_);
        // Committed before the run: kept whatever the run does, or changed by it (the wallet).
        store.setInt("KeptCount", 7);
        store.setText("KeptName", "before the run");
        store.setInt("TotalCoins", 1000);
        store.save();
        ASSERT_FALSE(store.isDirty());
    }

    std::filesystem::path file() const { return settingsFileIn(data_); }

    // Every run starts from the same store.
    void freshStore() {
        for (const char* tail : {"", "-wal", "-shm", "-journal"}) {
            std::filesystem::remove(file().string() + tail);
        }
        std::filesystem::copy_file(seed_, file());
    }

    std::vector<std::string> args(long frames) const {
        std::vector<std::string> words = {testing::builtGameBinary(),
                                          "--headless",
                                          "--scene",
                                          "TestLevel",
                                          "--input",
                                          std::string(CR_FIXTURE_DIR) + "/drive_to_finish.json",
                                          "--data-dir",
                                          data_.string()};
        if (frames > 0) {
            words.insert(words.end(), {"--frames", std::to_string(frames)});
        } else {
            words.push_back("--stop-after-input");
        }
        return words;
    }

    pid_t start(long frames) const {
        return testing::startGameBinary(args(frames), CR_CONTENT_DIR, {}, {},
                                        {{"HOME", folder_.path().string()}});
    }

    // The store after a whole run of `frames` frames (0: to the end of the drive).
    StoreState stateAfter(long frames) {
        freshStore();
        pid_t pid = start(frames);
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "frames " << frames;
        return readState(file());
    }

    void waitForFirstWrite(const StoreState& seed) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (readState(file()) == seed && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    // Adds the distinct states between frame counts `low` and `high` in frame order, halving
    // while the two ends differ. The run is the same frame for frame, so a run of n frames
    // leaves what a run killed after frame n's commit would.
    void statesBetween(long low, const StoreState& atLow, long high, const StoreState& atHigh,
                       std::vector<StoreState>& chain) {
        if (atLow == atHigh) {
            return;
        }
        if (high - low == 1) {
            chain.push_back(atHigh);
            return;
        }
        const long middle = low + (high - low) / 2;
        const StoreState atMiddle = stateAfter(middle);
        statesBetween(low, atLow, middle, atMiddle, chain);
        statesBetween(middle, atMiddle, high, atHigh, chain);
    }

    // The first frame count in (low, high] whose run leaves a store for which `holds` is true;
    // false at `low`, true at `high`.
    template <typename Holds>
    long firstFrameWhere(long low, long high, Holds holds) {
        while (high - low > 1) {
            const long middle = low + (high - low) / 2;
            (holds(stateAfter(middle)) ? high : low) = middle;
        }
        return high;
    }

    // The size of the store's write-ahead log; -1 while there is none. A commit adds a page
    // or more to it.
    std::int64_t walSize() const {
        struct stat info {};
        return ::stat((file().string() + "-wal").c_str(), &info) == 0 ? info.st_size : -1;
    }

    // Waits until the log is larger than `size`, or the run `pid` has ended; the moment it was
    // seen to be.
    std::chrono::steady_clock::time_point waitForWalPast(std::int64_t size, pid_t pid) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (walSize() <= size && std::chrono::steady_clock::now() < until) {
            siginfo_t info{};
            // Looked at, not reaped: the caller waits for it.
            if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                info.si_pid == pid) {
                break;
            }
        }
        return std::chrono::steady_clock::now();
    }

    test::TempFolder folder_;
    std::filesystem::path data_;
    std::filesystem::path seed_;
};

TEST_F(GameRunCrashTest, EveryFrameIsWholeOrAbsentAndNothingEarlierIsLostAcross200Kills) {
    // The states the store goes through, in order: the seed, then each frame that wrote.
    constexpr long kDriveFrames = 2001;
    using Clock = std::chrono::steady_clock;
    using std::chrono::microseconds;
    const StoreState seed = readState(seed_);
    // Most of a run is start-up; timed once to aim half the kills at the part that writes.
    freshStore();
    const auto wholeStart = Clock::now();
    pid_t timed = start(0);
    waitForFirstWrite(seed);
    const auto firstWrite = Clock::now() - wholeStart;
    int timedStatus = 0;
    waitpid(timed, &timedStatus, 0);
    const auto whole = Clock::now() - wholeStart;
    const StoreState last = stateAfter(0);
    ASSERT_EQ(stateAfter(kDriveFrames), last) << "the drive is longer than thought";
    ASSERT_EQ(last.at("TestLevel").second, "1") << "the drive no longer reaches the finish";
    std::vector<StoreState> chain = {seed};
    statesBetween(0, seed, kDriveFrames, last, chain);
    ASSERT_GE(chain.size(), 4u) << "too few writes to learn anything";

    auto place = [&](const StoreState& state) {
        return std::find(chain.begin(), chain.end(), state) - chain.begin();
    };
    std::mt19937 random(20261224);  // fixed: a failure reproduces
    // Even kills fall anywhere from start-up to the end of the run, odd ones after its first
    // write.
    std::uniform_int_distribution<long> anyMoment(
        0, std::chrono::duration_cast<microseconds>(whole).count());
    std::uniform_int_distribution<long> afterFirstWrite(
        0, std::chrono::duration_cast<microseconds>(whole - firstWrite).count());
    std::vector<int> landed(chain.size(), 0);
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        freshStore();
        pid_t pid = start(0);
        if (kill % 2 == 1) {
            waitForFirstWrite(seed);
            std::this_thread::sleep_for(microseconds(afterFirstWrite(random)));
        } else {
            std::this_thread::sleep_for(microseconds(anyMoment(random)));
        }
        // What a reader sees is committed; it must outlive the kill.
        const StoreState seen = readState(file());
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // Reopened as the next run would open it.
        const StoreState after = readState(file(), SettingsStore::Access::ReadWrite);
        const auto seenAt = place(seen);
        const auto afterAt = place(after);
        ASSERT_LT(seenAt, static_cast<long>(chain.size())) << "a half frame: " << shown(seen);
        ASSERT_LT(afterAt, static_cast<long>(chain.size())) << "a half frame: " << shown(after);
        ASSERT_GE(afterAt, seenAt) << "a committed frame was lost: " << shown(after);
        ++landed[static_cast<std::size_t>(afterAt)];
    }
    // Some kills fell between the first write and the last, or the test learnt nothing. Only
    // one is asked for: the kill moments come from a run timed once, and a loaded machine
    // shifts how many land in each state.
    EXPECT_LT(landed.front() + landed.back(), kKills);
}

// The finish of the test level is written over 19 frames (the finish line unlocks the next
// level, the finish sequence stores the best time, the level flag and its rewards, the finished
// panel pays the rest) and committed as one. Kills aimed over those frames, timed from the
// drive's earlier commit (the camera button), leave the store as it was before the finish or
// the whole finish. CR_FINISH_KILLS sets how many (a longer local run).
TEST_F(GameRunCrashTest, AKillDuringTheFinishLeavesTheStoreBeforeItOrTheWholeFinish) {
    constexpr long kDriveFrames = 2001;
    int kills = 30;
    if (const char* wanted = std::getenv("CR_FINISH_KILLS")) {
        kills = std::max(1, std::atoi(wanted));
    }
    const StoreState seed = readState(seed_);
    const StoreState whole = stateAfter(0);
    StoreState expectedWhole = seed;
    expectedWhole["Camera"] = {SettingsStore::Entry::Type::Int, "1"};
    expectedWhole["Unlock"] = {SettingsStore::Entry::Type::Int, unlockAfter("TestLevel")};
    expectedWhole["TestLevel"] = {SettingsStore::Entry::Type::Int, "1"};
    expectedWhole["TestLevel_BestTime"] = {SettingsStore::Entry::Type::Float, "29.666668"};
    expectedWhole["TotalCoins"] = {SettingsStore::Entry::Type::Int, "1159"};  // + 10 + 100 + 49
    ASSERT_EQ(whole, expectedWhole) << shown(whole);

    // A run stopped by --frames commits what it holds as it ends; the frames are found so.
    const long cameraFrame =
        firstFrameWhere(0, kDriveFrames, [](const StoreState& s) { return s.count("Camera"); });
    const long finishStart = firstFrameWhere(
        cameraFrame, kDriveFrames, [](const StoreState& s) { return s.count("Unlock") == 1; });
    const long finishEnd =
        firstFrameWhere(finishStart, kDriveFrames, [&](const StoreState& s) { return s == whole; });
    EXPECT_EQ(cameraFrame, 1553);
    EXPECT_EQ(finishStart, 1763);
    EXPECT_EQ(finishEnd, 1782);
    StoreState before = seed;
    before["Camera"] = {SettingsStore::Entry::Type::Int, "1"};
    ASSERT_EQ(stateAfter(finishStart - 1), before);

    // One frame's wall time, from a whole run: the log grows page by page within a commit, and
    // between the camera's commit and the finish's nothing is written for many frames.
    constexpr std::int64_t kWalHeader = 32;  // the log's own; its first page is the camera's
    // Tried again while a busy machine hid one of the two from the test.
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::int64_t>> growth;
    for (int attempt = 0; attempt < 5 && growth.size() < 2; ++attempt) {
        growth.clear();
        freshStore();
        pid_t timed = start(0);
        for (std::int64_t size = kWalHeader;;) {
            const auto seen = waitForWalPast(size, timed);
            if (walSize() <= size) {
                break;  // the run has ended
            }
            size = walSize();
            growth.emplace_back(seen, size);
        }
        int timedStatus = 0;
        waitpid(timed, &timedStatus, 0);
        ASSERT_EQ(readState(file()), whole);
    }
    ASSERT_GE(growth.size(), 2u) << "the camera's and the finish's commits";
    std::size_t finishGrew = 1;
    for (std::size_t i = 2; i < growth.size(); ++i) {
        if (growth[i].first - growth[i - 1].first >
            growth[finishGrew].first - growth[finishGrew - 1].first) {
            finishGrew = i;
        }
    }
    const double frameMicros =
        std::chrono::duration<double, std::micro>(growth[finishGrew].first - growth[0].first)
            .count() /
        static_cast<double>(finishEnd - cameraFrame);
    std::printf("finish timing: a frame takes %.1f us\n", frameMicros);

    std::mt19937 random(20270104);  // fixed: a failure reproduces
    // Over the finish's frames, from just before the line to just after the commit.
    std::uniform_real_distribution<double> frameOfKill(static_cast<double>(finishStart - 2),
                                                       static_cast<double>(finishEnd + 3));
    int keptBefore = 0;
    int keptWhole = 0;
    int missed = 0;  // the run ended first: a busy machine held the test back; tried again
    for (int kill = 0; kill < kills;) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        freshStore();
        pid_t pid = start(0);
        const auto cameraAt = waitForWalPast(kWalHeader, pid);
        const double micros =
            (frameOfKill(random) - static_cast<double>(cameraFrame)) * frameMicros;
        std::this_thread::sleep_until(cameraAt +
                                      std::chrono::microseconds(static_cast<long>(micros)));
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const StoreState after = readState(file(), SettingsStore::Access::ReadWrite);
        // A kill aimed early may fall before the camera's commit is whole: still before the
        // finish.
        const bool beforeFinish = after == before || after == seed;
        if (!WIFSIGNALED(status)) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            ASSERT_EQ(after, whole) << shown(after);
            ASSERT_LE(++missed, kills) << "most runs ended before their kill";
            continue;
        }
        ++kill;
        if (beforeFinish) {
            ++keptBefore;
        } else if (after == whole) {
            ++keptWhole;
        } else {
            FAIL() << "part of the finish: " << shown(after);
        }
    }
    std::printf(
        "finish kills: %d left the store before the finish, %d the whole finish; %d runs ended "
        "before their kill\n",
        keptBefore, keptWhole, missed);
    EXPECT_EQ(keptBefore + keptWhole, kills);
}

}  // namespace
}  // namespace cr
