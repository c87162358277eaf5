#pragma once
// Runs the built game as a player or a tool would: in a scratch folder, with HOME and
// XDG_DATA_HOME inside it so a run never touches the user's data, no display, no sound card
// and no standard input.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace cr::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& stem) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (stem + "_XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct GameRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline std::string readWholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One shell word, whatever the text holds.
inline std::string shellQuoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// The last line that is not empty.
inline std::string lastLine(const std::string& text) {
    std::istringstream in(text);
    std::string last;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// The game this test target was built with; empty when the build has none.
inline std::string builtGameBinary() {
#ifdef CR_GAME_BINARY
    return CR_GAME_BINARY;
#else
    return "";
#endif
}

// `environment`: more NAME=value settings for this run, over the ones above.
inline GameRun runGameBinary(const std::string& binary, const std::vector<std::string>& args,
                             const std::filesystem::path& scratch,
                             const std::filesystem::path& content,
                             const std::vector<std::string>& environment = {}) {
    std::string command = "cd " + shellQuoted(scratch.string()) +
                          " && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME=" +
                          shellQuoted((scratch / "home").string()) +
                          " XDG_DATA_HOME=" + shellQuoted((scratch / "xdg").string()) +
                          " CHECKPOINT_RUSH_CONTENT=" + shellQuoted(content.string());
    for (const std::string& setting : environment) {
        const std::size_t is = setting.find('=');
        command += " " + setting.substr(0, is) + "=" + shellQuoted(setting.substr(is + 1));
    }
    command += " " + shellQuoted(binary);
    for (const std::string& arg : args) {
        command += " " + shellQuoted(arg);
    }
    const auto out = scratch / "stdout.txt";
    const auto err = scratch / "stderr.txt";
    command += " >" + shellQuoted(out.string()) + " 2>" + shellQuoted(err.string()) + " </dev/null";
    const int status = std::system(command.c_str());
    GameRun run;
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readWholeFile(out);
    run.err = readWholeFile(err);
    return run;
}

// Starts `words` (the binary first) without waiting, as runGameBinary would run it but without
// a shell, so a test can signal or kill it. Standard input is /dev/null; standard output and
// error go to the files named, or to /dev/null when empty. `environment` is set over the rest.
inline pid_t startGameBinary(
    std::vector<std::string> words, const std::filesystem::path& content,
    const std::filesystem::path& out = {}, const std::filesystem::path& err = {},
    const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    auto target = [](const std::filesystem::path& file) {
        return file.empty() ? open("/dev/null", O_WRONLY)
                            : open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    };
    dup2(open("/dev/null", O_RDONLY), 0);
    dup2(target(out), 1);
    dup2(target(err), 2);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("CHECKPOINT_RUSH_CONTENT", content.c_str(), 1);
    for (const auto& [name, value] : environment) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
}

}  // namespace cr::testing
