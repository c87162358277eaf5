// The game as a command-line tool: stopping on a signal, refusing what cannot work before it
// starts, exact numbers in its summary and an exit code that tells lost progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/input/TimelineFormat.h"
#include "support/GameBinary.h"
#include "support/GameBinaryTest.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using testing::lastLine;
using testing::readWholeFile;

const fs::path kFixtures = CR_FIXTURE_DIR;

class RunnerToolTest : public testing::GameBinaryTest {
protected:
    RunnerToolTest() : GameBinaryTest("cr_runner") {}

    testing::GameRun run(const Args& args) {
        return testing::runGameBinary(testing::builtGameBinary(), args, scratch_, CR_CONTENT_DIR);
    }

    // Starts the game without waiting; its output goes to files in the scratch folder.
    pid_t start(const Args& args) {
        std::vector<std::string> words = {testing::builtGameBinary()};
        words.insert(words.end(), args.begin(), args.end());
        return testing::startGameBinary(words, CR_CONTENT_DIR, scratch_ / "stdout.txt",
                                        scratch_ / "stderr.txt");
    }

    // The exit status, or -1 when the game did not end within the time.
    static int waitFor(pid_t pid, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status;
    }

    // Polls the store with the settings tool (from its own folder, so the running game's
    // output files stay untouched) until TotalCoins reads `expected`, for up to 20 s.
    void waitForStoredCoins(const std::string& expected) {
        const fs::path probe = scratch_ / "probe";
        fs::create_directories(probe);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            const testing::GameRun coins = testing::runGameBinary(
                testing::builtGameBinary(),
                {"settings", "--data-dir", data_.string(), "get", "TotalCoins"}, probe,
                CR_CONTENT_DIR);
            if (coins.out == expected) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    static nlohmann::json summaryOf(const std::string& out) {
        return nlohmann::json::parse(lastLine(out), nullptr, false);
    }
};

TEST_F(RunnerToolTest, StopSignalsEndTheRunAtAFrameEndWithStoreRecordingAndSummary) {
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const fs::path recording = scratch_ / "recorded.json";
        fs::remove(recording);
        // No limit: only the signal ends this run. The coins script writes to the store.
        pid_t pid = start({"--headless", "--scene", "MainMenu", "--data-dir", data_.string(),
                           "--input", (kFixtures / "timelines" / "coins.json").string(), "--record",
                           recording.string()});
        ASSERT_GT(pid, 0);
        // Signalled only once the script's coins are committed, however slow the machine.
        waitForStoredCoins("10000\n");
        kill(pid, signal);
        const int status = waitFor(pid, std::chrono::seconds(20));
        ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal or did not end: " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << readWholeFile(scratch_ / "stderr.txt");
        nlohmann::json summary = summaryOf(readWholeFile(scratch_ / "stdout.txt"));
        ASSERT_TRUE(summary.is_object()) << readWholeFile(scratch_ / "stdout.txt");
        EXPECT_GT(summary["frames"].get<long>(), 3);
        TimelineResult recorded = loadTimeline(recording);
        ASSERT_TRUE(recorded.ok()) << recorded.error;
        EXPECT_EQ(recorded.timeline.size(), 2u);
        testing::GameRun coins =
            run({"settings", "--data-dir", data_.string(), "get", "TotalCoins"});
        EXPECT_EQ(coins.out, "10000\n") << coins.err;
        fs::remove_all(data_);
    }
}

TEST_F(RunnerToolTest, ARecordPathThatCannotBeWrittenIsRefusedBeforeTheRun) {
    const std::vector<fs::path> bad = {scratch_ / "no" / "such" / "folder" / "run.json", scratch_};
    for (const fs::path& path : bad) {
        SCOPED_TRACE(path.string());
        testing::GameRun outcome = run({"--headless", "--frames", "5", "--data-dir", data_.string(),
                                        "--record", path.string()});
        EXPECT_EQ(outcome.code, 2);
        EXPECT_NE(outcome.err.find("--record"), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(fs::exists(data_)) << "the run started anyway";
    }
    // A good path is not left behind by the check when the run then fails to start.
    const fs::path good = scratch_ / "run.json";
    testing::GameRun outcome = run({"--headless", "--scene", "Nowhere", "--data-dir",
                                    data_.string(), "--record", good.string()});
    EXPECT_EQ(outcome.code, 2);
    EXPECT_FALSE(fs::exists(good));
}

TEST_F(RunnerToolTest, AReplayCanStopWhenItsEventsRunOut) {
    testing::GameRun outcome =
        run({"--headless", "--scene", "MainMenu", "--data-dir", data_.string(), "--input",
             (kFixtures / "timelines" / "coins.json").string(), "--stop-after-input"});
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    nlohmann::json summary = summaryOf(outcome.out);
    // The script's last event is in frame 3: the run ends after that frame.
    EXPECT_EQ(summary["frames"], 4);
}

TEST_F(RunnerToolTest, AReplayWhoseLastEventIsInTheLargestFrameRunsToItsOtherLimit) {
    const fs::path timeline = scratch_ / "far.json";
    std::ofstream(timeline) << R"({"version": 1, "events": [
        {"frame": 1, "key": 112, "down": true},
        {"frame": 9223372036854775807, "key": 112, "down": false}]})";
    testing::GameRun outcome =
        run({"--headless", "--scene", "MainMenu", "--data-dir", data_.string(), "--input",
             timeline.string(), "--stop-after-input", "--frames", "3"});
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(summaryOf(outcome.out)["frames"], 3);
}

TEST_F(RunnerToolTest, FixedStepSecondsAreExact) {
    const struct {
        const char* seconds;
        long frames;
        double printed;
    } cases[] = {{"0.1", 6, 0.1}, {"0.7", 42, 0.7}, {"3", 180, 3.0}, {"2.5", 150, 2.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        testing::GameRun outcome =
            run({"--headless", "--seconds", c.seconds, "--data-dir", data_.string()});
        ASSERT_EQ(outcome.code, 0) << outcome.err;
        nlohmann::json summary = summaryOf(outcome.out);
        EXPECT_EQ(summary["frames"], c.frames);
        EXPECT_EQ(summary["seconds"].get<double>(), c.printed);
    }
}

TEST_F(RunnerToolTest, ProgressThatCouldNotBeSavedIsSaidOnceAndEndsWithCode1) {
    // A file where the data folder should be: nothing can be stored there.
    std::ofstream(data_) << "in the way";
    testing::GameRun outcome =
        run({"--headless", "--scene", "MainMenu", "--frames", "30", "--data-dir", data_.string(),
             "--input", (kFixtures / "timelines" / "coins.json").string()});
    EXPECT_EQ(outcome.code, 1);
    EXPECT_TRUE(summaryOf(outcome.out).is_object()) << outcome.out;
    std::size_t said = 0;
    for (std::size_t at = outcome.err.find("settings file"); at != std::string::npos;
         at = outcome.err.find("settings file", at + 1)) {
        ++said;
    }
    EXPECT_EQ(said, 1u) << outcome.err;

    // Nothing to save: nothing lost, whatever the folder.
    testing::GameRun idle =
        run({"--headless", "--scene", "MainMenu", "--frames", "3", "--data-dir", data_.string()});
    EXPECT_EQ(idle.code, 0) << idle.err;
}

TEST_F(RunnerToolTest, AWindowThatCannotOpenFallsBackToHeadlessWithOneLine) {
    // SDL reads the driver from the environment; this one does not exist.
    const std::string binary = testing::builtGameBinary();
    const std::string command = "cd " + testing::shellQuoted(scratch_.string()) +
                                " && SDL_VIDEODRIVER=none-such SDL_AUDIODRIVER=dummy " +
                                "CHECKPOINT_RUSH_CONTENT=" + testing::shellQuoted(CR_CONTENT_DIR) +
                                " " + testing::shellQuoted(binary) + " --frames 3 --data-dir " +
                                testing::shellQuoted(data_.string()) + " >out.txt 2>err.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string err = readWholeFile(scratch_ / "err.txt");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("headless"), std::string::npos) << err;
    EXPECT_EQ(summaryOf(readWholeFile(scratch_ / "out.txt"))["frames"], 3);
}

}  // namespace
}  // namespace cr
