// A writer killed with SIGKILL at many random moments: each frame's writes are all there or all
// absent, and nothing a finished save committed is ever lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/TempFolder.h"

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

}  // namespace
}  // namespace cr
