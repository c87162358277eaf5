// The debug log: the terminal shows the lines at or above its level, the file and the
// in-memory list keep every line.
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace cr {
namespace {

namespace fs = std::filesystem;

// Writes one line of each level to a Log and compares what reached the terminal, the file and the
// in-memory list. The terminal is caught by pointing descriptor 2 at a file while a CapturedStderr
// lives, so scopes matter: the capture begins after the log is set up, and both are gone before
// the files are read back. The tests that write files use fresh temporary folders.
std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sends stderr to a file for its lifetime, then puts it back.
class CapturedStderr {
public:
    explicit CapturedStderr(const fs::path& file) {
        // Text still buffered belongs to the old target, so it goes out before the switch.
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* to = std::fopen(file.c_str(), "w");
        dup2(fileno(to), 2);
        // Descriptor 2 is now a duplicate of its own, so closing this stream leaves it open.
        std::fclose(to);
    }
    ~CapturedStderr() {
        // Anything still buffered must reach the file before descriptor 2 points back.
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
    }
    // A copy would restore and close the saved descriptor a second time.
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

private:
    int saved_ = -1;
};

const std::string kEveryLine =
    "debug: d1\n"
    "info: i1\n"
    "warning: w1\n"
    "error: e1\n";

void writeOneOfEach(Log& log) {
    log.debug("d1");
    log.info("i1");
    log.warning("w1");
    log.error("e1");
}

TEST(LogTest, TheTerminalShowsItsLevelAndUpWhileTheFileKeepsEveryLine) {
    struct Case {
        const char* name;
        std::optional<LogLevel> level;  // none: as a log starts
        std::string terminal;
    };
    const Case cases[] = {
        {"as it starts: warnings and errors", std::nullopt, "warning: w1\nerror: e1\n"},
        {"debug", LogLevel::Debug, kEveryLine},
        {"info", LogLevel::Info, "info: i1\nwarning: w1\nerror: e1\n"},
        {"warning", LogLevel::Warning, "warning: w1\nerror: e1\n"},
        {"error", LogLevel::Error, "error: e1\n"},
    };
    // mkdtemp writes the folder's real name over the Xs, so this must be a writable array.
    char pattern[] = "/tmp/cr_log_test_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path folder = pattern;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This subfolder does not exist yet, so openFile has to create it; the captured terminal
        // text goes straight into the folder already made.
        const fs::path logFile = folder / c.name / "game.log";
        const fs::path terminal = folder / (std::string(c.name) + ".err");
        std::vector<std::string> recent;
        {
            Log log;
            if (c.level) {
                log.setEchoLevel(*c.level);
            }
            log.openFile(logFile);
            CapturedStderr captured(terminal);
            writeOneOfEach(log);
            // Copied out because the list goes with the log at the end of this scope.
            recent.assign(log.recent().begin(), log.recent().end());
        }
        EXPECT_EQ(readAll(terminal), c.terminal);
        EXPECT_EQ(readAll(logFile), kEveryLine);
        EXPECT_EQ(recent,
                  (std::vector<std::string>{"debug: d1", "info: i1", "warning: w1", "error: e1"}));
    }
    fs::remove_all(folder);
}

TEST(LogTest, AQuietLogShowsNothingOnTheTerminalAtAnyLevel) {
    char pattern[] = "/tmp/cr_log_quiet_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path terminal = fs::path(pattern) / "err";
    {
        Log log(false);
        // Debug would let all four lines through, so the silence must come from the constructor's
        // false.
        log.setEchoLevel(LogLevel::Debug);
        CapturedStderr captured(terminal);
        writeOneOfEach(log);
    }
    EXPECT_EQ(readAll(terminal), "");
    fs::remove_all(pattern);
}

TEST(LogTest, LevelNamesReadBackToTheirLevels) {
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        EXPECT_EQ(logLevelFromName(logLevelName(level)), level) << logLevelName(level);
    }
    EXPECT_EQ(logLevelName(LogLevel::Debug), "debug");
    EXPECT_EQ(logLevelName(LogLevel::Error), "error");
    // Names match whole and in exact case: a capital, a short form and a trailing space are
    // refused.
    for (const char* unknown : {"", "Debug", "warn", "verbose", "info "}) {
        EXPECT_EQ(logLevelFromName(unknown), std::nullopt) << unknown;
    }
}

}  // namespace
}  // namespace cr
