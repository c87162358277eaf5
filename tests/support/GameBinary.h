#pragma once
// Runs the built game as a player or a tool would: in a scratch folder, with HOME and
// XDG_DATA_HOME inside it so a run never touches the user's data, no display, no sound card
// and no standard input.
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace cr::testing {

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

}  // namespace cr::testing
