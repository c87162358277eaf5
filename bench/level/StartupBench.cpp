// Start-up: the game run headless to its first frame of the menu, against starting a program
// that does nothing at all. Both are started the same way and waited for.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/Figures.h"

// POSIX leaves this declaration to the program. Passing it to posix_spawn gives each child the
// benchmark's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRunsPerSample = 10;

// Runs one program to its end and throws if it fails, so that an early crash never counts as a
// quick start. args[0] must be a path, since posix_spawn does not search PATH.
void runToEnd(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // The pointers borrow from args, which outlives the wait below.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The error number comes back as the result, not through errno.
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + args[0]);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(args[0] + " did not exit cleanly");
    }
}

// Returns the total for ten runs, one after another. Both sides use the same count, so their ratio
// is unaffected.
double sample(const std::vector<std::string>& args) {
    return cr::bench::secondsOf([&] {
        for (int i = 0; i < kRunsPerSample; ++i) {
            runToEnd(args);
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // The process id keeps benchmarks running at the same time out of each other's data. All game
    // runs share the folder, so later ones find whatever earlier ones left there.
    fs::path data = fs::temp_directory_path() / ("cr-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(data);
    const std::vector<std::string> game = {CR_GAME_BINARY, "--headless", "--scene",
                                           "MainMenu",     "--frames",   "1",
                                           "--data-dir",   data.string()};
    const std::vector<std::string> nothing = {"/bin/true"};
    cr::bench::registerPair({"start-up: headless game to its first menu frame / /bin/true",
                             "pair/startup", [game] { return sample(game); },
                             [nothing] { return sample(nothing); }, 8, 21});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    // With an error code passed in, a failed removal does not throw and the figures still count.
    fs::remove_all(data, ignored);
    return 0;
}
