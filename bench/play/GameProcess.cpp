/*
 * Starts the game binary as a child with its standard output on a pipe, and returns its peak
 * resident memory, its last scene and an error text. One loop serves both jobs: it wakes on output
 * or on a short timeout, samples /proc, then cuts the output into lines and reads those that are
 * JSON objects. The line that reports the wanted level finished triggers SIGTERM, but reading goes
 * on until the pipe ends, and only then is the child reaped and its exit judged.
 */
#include "bench/play/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

extern char** environ;

namespace cr::bench {

namespace {

constexpr int kSampleMilliseconds = 5;

// The pointers lead into the strings themselves, so texts must outlive the result and must not
// grow or change while it is in use.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// The process's own high-water mark of resident memory, in KiB; 0 once it has exited. Not the
// rusage of the reaped child: that also counts this process's pages, which the child shared
// until it started the game.
double peakKiBOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string word;
    while (status >> word) {
        if (word == "VmHWM:") {
            double kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// Splits what came from the pipe into whole lines; a partial one waits for the rest.
std::vector<std::string> takeLines(std::string& pending) {
    std::vector<std::string> lines;
    // With "a\nb\nc" pending, this returns "a" and "b" and leaves "c" for the next read.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return lines;
}

}  // namespace

GameProcessRun runGameProcess(const GameRunSettings& settings) {
    GameProcessRun run;
    std::vector<std::string> argTexts{CR_GAME_BINARY};
    argTexts.insert(argTexts.end(), settings.args.begin(), settings.args.end());
    std::vector<std::string> envTexts;
    for (char** e = environ; *e != nullptr; ++e) {
        envTexts.emplace_back(*e);
    }
    envTexts.insert(envTexts.end(), settings.environment.begin(), settings.environment.end());
    // Taken only once both lists are complete, since a later insert could move the strings.
    std::vector<char*> argv = pointersTo(argTexts);
    std::vector<char*> envp = pointersTo(envTexts);

    int out[2];
    if (::pipe(out) != 0) {
        run.error = "no pipe for the game's output";
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child, so the pipe is copied to standard output before
    // its original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (failed != 0) {
        ::close(out[0]);
        run.error = std::string("cannot start ") + CR_GAME_BINARY;
        return run;
    }

    bool stopped = false;
    double peakKiB = 0;
    std::string pending;
    nlohmann::json summary;
    for (bool open = true; open;) {
        pollfd ready{out[0], POLLIN, 0};
        const int woke = ::poll(&ready, 1, kSampleMilliseconds);
        if (!stopped) {
            // The maximum keeps the last good reading when a sample returns 0 after the exit.
            peakKiB = std::max(peakKiB, peakKiBOf(pid));
        }
        // A timeout brings no output; that round was only for the memory sample.
        if (woke <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = ::read(out[0], buffer, sizeof buffer);
        // End of file comes only when no process holds the write end, which is why the parent
        // closed its own copy after the spawn.
        if (got <= 0) {
            open = false;
            continue;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        for (const std::string& line : takeLines(pending)) {
            // With exceptions off, text that is not JSON gives a discarded value, which the object
            // test skips.
            const nlohmann::json said = nlohmann::json::parse(line, nullptr, false);
            if (!said.is_object()) {
                continue;
            }
            if (said.contains("level")) {
                if (!stopped && !settings.stopAfter.empty() && said.value("finished", false) &&
                    said.value("scene", "") == settings.stopAfter) {
                    stopped = true;
                    ::kill(pid, SIGTERM);
                }
            } else if (said.contains("frames")) {
                summary = said;
            }
        }
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.peakMiB = peakKiB / 1024.0;
    run.lastScene = summary.value("scene", "");
    // A stopped run is held to the same rule: the game must handle SIGTERM and exit with code 0,
    // or the run counts as failed.
    if (!WIFEXITED(status)) {
        run.error = "the game did not exit (signal " +
                    std::to_string(WIFSIGNALED(status) ? WTERMSIG(status) : 0) + ")";
    } else if (WEXITSTATUS(status) != 0) {
        run.error = "the game exited with code " + std::to_string(WEXITSTATUS(status));
    } else if (!settings.stopAfter.empty() && !stopped) {
        run.error = "the game exited before " + settings.stopAfter + " was finished";
    } else if (peakKiB <= 0) {
        run.error = "no peak memory in /proc for the game";
    }
    return run;
}

}  // namespace cr::bench
