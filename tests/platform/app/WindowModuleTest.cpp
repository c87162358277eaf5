// The window module: what each kind of run loads, as the dynamic loader itself reports it, and
// what a run does when the module beside the game is missing or broken.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameBinary.h"
#include "support/GameBinaryTest.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using testing::lastLine;
using testing::readWholeFile;

class WindowModuleTest : public testing::GameBinaryTest {
protected:
    WindowModuleTest() : GameBinaryTest("cr_window_module") {}

    testing::GameRun run(const std::string& binary, const Args& args,
                         const std::vector<std::string>& environment = {}) {
        return testing::runGameBinary(binary, args, scratch_, CR_CONTENT_DIR, environment);
    }

    // Every file the loader mapped in one run, at start-up or later, one per line.
    std::string loadedBy(const Args& args, const std::vector<std::string>& environment) {
        const fs::path trace = scratch_ / "trace";
        fs::remove_all(trace);
        fs::create_directories(trace);
        std::vector<std::string> traced = environment;
        traced.push_back("LD_DEBUG=files");
        traced.push_back("LD_DEBUG_OUTPUT=" + (trace / "ld").string());
        const testing::GameRun outcome = run(testing::builtGameBinary(), args, traced);
        EXPECT_EQ(outcome.code, 0) << outcome.err;
        std::string loaded;
        for (const auto& entry : fs::directory_iterator(trace)) {
            loaded += readWholeFile(entry.path());
        }
        return loaded;
    }

    // The game alone in a folder of its own, without the module that sits beside it in the
    // build (a hard link, so the folder is the one the game finds itself in).
    std::string gameWithoutItsModule() {
        const fs::path folder = scratch_ / "bin";
        fs::create_directories(folder);
        const fs::path game = folder / "checkpoint-rush";
        std::error_code ec;
        fs::create_hard_link(testing::builtGameBinary(), game, ec);
        if (ec) {
            fs::copy_file(testing::builtGameBinary(), game);
        }
        return game.string();
    }
};

bool mentions(const std::string& text, const std::string& word) {
    return text.find(word) != std::string::npos;
}

TEST_F(WindowModuleTest, OnlyARunWithAWindowLoadsTheWindowSoundAndFontLibraries) {
    struct Case {
        const char* name;
        Args args;
        std::vector<std::string> environment;
        bool window;
    };
    const Args menu = {"--scene", "MainMenu", "--frames", "2", "--data-dir", data_.string()};
    const Case cases[] = {
        {"asked for headless", {"--headless"}, {}, false},
        {"no display to open a window on",
         {},
         {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY="},
         false},
        {"a window on the offscreen driver", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Args args = menu;
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string loaded = loadedBy(args, c.environment);
        ASSERT_TRUE(mentions(loaded, "libstdc++")) << "the loader said nothing:\n" << loaded;
        for (const char* library : {"libcr-window.so", "libSDL2-2.0", "libSDL2_ttf", "libepoxy"}) {
            EXPECT_EQ(mentions(loaded, library), c.window) << library;
        }
    }
}

TEST_F(WindowModuleTest, AMissingOrBrokenModuleFallsBackToHeadlessWithOneLine) {
    struct Case {
        const char* name;
        const char* moduleText;  // null: no module at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing", nullptr, "is missing"},
        {"not a library", "not a library\n", "cannot be loaded"},
    };
    const std::string game = gameWithoutItsModule();
    const fs::path module = fs::path(game).parent_path() / "libcr-window.so";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(module);
        if (c.moduleText != nullptr) {
            std::ofstream(module) << c.moduleText;
        }
        const testing::GameRun windowed =
            run(game, {"--scene", "MainMenu", "--frames", "3", "--data-dir", data_.string()});
        ASSERT_EQ(windowed.code, 0) << windowed.err;
        EXPECT_EQ(std::count(windowed.err.begin(), windowed.err.end(), '\n'), 1) << windowed.err;
        EXPECT_TRUE(mentions(windowed.err, "window module " + module.string() + " " + c.reason))
            << windowed.err;
        EXPECT_TRUE(mentions(windowed.err, "; running headless")) << windowed.err;
        EXPECT_EQ(nlohmann::json::parse(lastLine(windowed.out), nullptr, false)["frames"], 3);

        // A headless screenshot needs the module's GL context: the run says so and fails.
        const testing::GameRun shot =
            run(game, {"--headless", "--scene", "MainMenu", "--frames", "2", "--data-dir",
                       data_.string(), "--screenshot", "shot.png"});
        EXPECT_EQ(shot.code, 1);
        EXPECT_TRUE(mentions(shot.err,
                             "cannot write the screenshot shot.png: no GL context for "
                             "drawing (window module " +
                                 module.string() + " " + c.reason))
            << shot.err;
        EXPECT_FALSE(fs::exists(scratch_ / "shot.png"));
    }
}

}  // namespace
}  // namespace cr
