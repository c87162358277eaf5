// The built game, run as a player or a tool would run it: exit codes, output, the store it
// leaves behind, and recorded input. Every run gets a fresh data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/input/TimelineFormat.h"
#include "platform/store/ReadOnlyFiles.h"
#include "support/GameBinary.h"
#include "support/GameBinaryTest.h"

namespace cr {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// The build passes the folder in as a macro, so the tests find their fixtures whatever the working
// folder is.
const fs::path kFixtures = CR_FIXTURE_DIR;

using testing::readWholeFile;

// Splits at line breaks. A break at the very end adds no empty entry, so "a\nb\n" gives a and b,
// and back() is the last line printed.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> list;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        list.push_back(line);
    }
    return list;
}

using Outcome = testing::GameRun;

class AppRunTest : public testing::GameBinaryTest {
protected:
    AppRunTest() : GameBinaryTest("cr_app_run") {}

    // Runs the game with `args`, reading its content from `content`. HOME and XDG_DATA_HOME
    // point into the scratch folder, so a run never touches the user's data.
    Outcome run(const Args& args, const fs::path& content = CR_CONTENT_DIR) {
        return testing::runGameBinary(testing::builtGameBinary(), args, scratch_, content);
    }

    // Puts the tool's own words in front, since settings must come first on the line: get speed
    // becomes settings, --data-dir, the folder, get, speed. The list is taken by value, so the
    // caller's stays as it was.
    Outcome settings(Args args) {
        args.insert(args.begin(), {"settings", "--data-dir", data_.string()});
        return run(args);
    }

    // A short menu run whose script adds 10000 coins to a store holding 50, on a store it may
    // not write: the run plays with the stored coins and exits 1, its changes unsaved.
    Outcome unsavedCoinsRun() {
        Outcome game =
            run({"--headless", "--scene", "MainMenu", "--frames", "5", "--input",
                 (kFixtures / "timelines" / "coins.json").string(), "--data-dir", data_.string()});
        EXPECT_EQ(game.code, 1) << game.err;
        const nlohmann::json summary =
            nlohmann::json::parse(testing::lastLine(game.out), nullptr, false);
        EXPECT_TRUE(summary.is_object()) << game.out;
        if (summary.is_object()) {
            EXPECT_EQ(summary["wallet"], 10050);
        }
        return game;
    }
};

TEST_F(AppRunTest, AHeadlessRunEndsWithItsSummaryAndLeavesTheStore) {
    Outcome outcome = run({"--headless", "--seconds", "3", "--data-dir", data_.string()});
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    std::vector<std::string> printed = lines(outcome.out);
    ASSERT_FALSE(printed.empty());
    // With exceptions switched off, bad text gives a discarded value that is no object, so the
    // next check fails and prints the line instead of throwing.
    nlohmann::json summary = nlohmann::json::parse(printed.back(), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << printed.back();
    // The splash screen hands over to the menu after two seconds.
    EXPECT_EQ(summary["scene"], "MainMenu");
    EXPECT_EQ(summary["frames"], 180);  // a fixed 1/60 s per frame
    // 1/60 has no exact binary form, so 180 steps of it need not add up to exactly 3.
    EXPECT_NEAR(summary["seconds"].get<double>(), 3.0, 1e-3);
    EXPECT_TRUE(fs::is_regular_file(data_ / "settings.db"));
    // With --data-dir given, the run must not create the folders that its redirected home and data
    // variables lead to.
    EXPECT_FALSE(fs::exists(scratch_ / "xdg"));
    EXPECT_FALSE(fs::exists(scratch_ / "home"));
}

// The terminal shows warnings and errors unless the run asks for more; the log file in the
// data folder keeps every line, the game's own debug notes among them.
TEST_F(AppRunTest, TheTerminalShowsTheAskedLogLevelAndTheLogFileKeepsEveryLine) {
    struct Case {
        const char* name;
        Args flags;
        bool debugShown;
        bool infoShown;
    };
    const Case cases[] = {
        {"as a run starts", {}, false, false},
        {"warning", {"--log-level", "warning"}, false, false},
        {"error", {"--log-level", "error"}, false, false},
        {"info", {"--log-level", "info"}, false, true},
        {"debug", {"--log-level", "debug"}, true, true},
    };
    // The showroom's car selection notes that it started, a debug line.
    const std::string debugLine = "debug: carSelection is Attached to Showroom";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = scratch_ / (std::string("data ") + c.name);
        Args args{"--headless", "--scene",    "CarShowroom", "--frames",
                  "3",          "--data-dir", data.string()};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        Outcome game = run(args);
        ASSERT_EQ(game.code, 0) << game.err;
        const auto said = lines(game.err);
        const auto count = [&](const std::string& prefix) {
            return std::count_if(said.begin(), said.end(), [&](const std::string& line) {
                return line.rfind(prefix, 0) == 0;
            });
        };
        EXPECT_EQ(std::count(said.begin(), said.end(), debugLine), c.debugShown ? 1 : 0)
            << game.err;
        if (!c.debugShown) {
            EXPECT_EQ(count("debug: "), 0) << game.err;
        }
        if (!c.infoShown) {
            EXPECT_EQ(count("info: "), 0) << game.err;
        }
        const auto logged = lines(readWholeFile(data / "checkpoint-rush.log"));
        EXPECT_EQ(std::count(logged.begin(), logged.end(), debugLine), 1);
        for (const std::string& line : said) {
            if (line.rfind("checkpoint-rush: ", 0) != 0) {
                EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end())
                    << "the log file misses: " << line;
            }
        }
    }
}

TEST_F(AppRunTest, SettingsRoundTripThroughTheStoreAGameRunUses) {
    // Quotes, a semicolon and comment dashes would break a statement put together by pasting text,
    // so the value survives only if it is passed as data.
    const std::string awkward = "it's \"quoted\"; DROP TABLE settings; --";
    ASSERT_EQ(settings({"set", "speed", "float", "1.5"}).code, 0);
    ASSERT_EQ(settings({"set", "laps", "int", "-3"}).code, 0);
    Outcome set = settings({"set", "note", "text", awkward});
    ASSERT_EQ(set.code, 0) << set.err;

    // The value alone, as a script would want it.
    EXPECT_EQ(settings({"get", "speed"}).out, "1.5\n");
    EXPECT_EQ(settings({"get", "note"}).out, awkward + "\n");
    Outcome missing = settings({"get", "fuel"});
    // A missing key is a plain no with code 1, kept apart from code 2, which stands for a line or
    // content that cannot be used.
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("fuel"), std::string::npos) << missing.err;

    // A game run that earns coins: P in the menu adds them.
    Outcome game =
        run({"--headless", "--scene", "MainMenu", "--frames", "5", "--input",
             (kFixtures / "timelines" / "coins.json").string(), "--data-dir", data_.string()});
    ASSERT_EQ(game.code, 0) << game.err;

    Outcome list = settings({"list"});
    EXPECT_EQ(list.code, 0) << list.err;
    // One line per key with name, type and value parted by tabs. Capitals sort before small
    // letters, so TotalCoins leads, and its presence shows that the game and the tool use the same
    // store.
    EXPECT_EQ(lines(list.out),
              (std::vector<std::string>{"TotalCoins\tint\t10000", "laps\tint\t-3",
                                        "note\ttext\t" + awkward, "speed\tfloat\t1.5"}));

    ASSERT_EQ(settings({"delete", "laps"}).code, 0);
    // Asking again shows that the key is really gone, since the answer is the same as for one that
    // was never set.
    EXPECT_EQ(settings({"get", "laps"}).code, 1);
}

// A store written by a newer version of the game: the run plays with what it holds, changes
// nothing in it, and says its own changes were not saved.
TEST_F(AppRunTest, ANewerGamesStoreIsPlayedWithButNeverChanged) {
    ASSERT_EQ(settings({"set", "TotalCoins", "int", "50"}).code, 0);
    const fs::path file = data_ / "settings.db";
    // The layout version sits in the file's header, a big-endian word at byte 60.
    std::string original = readWholeFile(file);
    ASSERT_GE(original.size(), 64u);
    ASSERT_EQ(original.substr(60, 4), std::string("\0\0\0\1", 4));
    original[63] = '\2';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
    Outcome game = unsavedCoinsRun();
    EXPECT_EQ(lines(game.err),
              (std::vector<std::string>{
                  "warning: settings file " + file.string() +
                  " was written by a newer version of the game (layout 2): its values are read "
                  "and the file is never changed; this run's changes are not saved"}));
    EXPECT_TRUE(readWholeFile(file) == original) << "the file was changed";
    for (const auto& item : fs::directory_iterator(data_)) {
        EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos);
    }
    EXPECT_EQ(settings({"get", "TotalCoins"}).out, "50\n");
}

// A store nobody may write, as on a read-only mount: the run plays with what it holds, says
// once that it cannot write it, and exits with code 1; the tool still lists it.
TEST_F(AppRunTest, AStoreThatCannotBeWrittenIsPlayedWithAndStillListed) {
    ASSERT_EQ(settings({"set", "TotalCoins", "int", "50"}).code, 0);
    const fs::path file = data_ / "settings.db";
    const std::string original = readWholeFile(file);
    test::ReadOnlyFiles readOnly({file, data_});
    if (!readOnly.applied()) {
        GTEST_SKIP() << "this file system cannot make files read-only for root";
    }
    Outcome game = unsavedCoinsRun();
    const std::string said = "error: cannot write settings file " + file.string() +
                             ": the file may not be written; its values are read, changes are "
                             "kept in memory and retried";
    const auto saidLines = lines(game.err);
    EXPECT_EQ(std::count(saidLines.begin(), saidLines.end(), said), 1) << game.err;

    Outcome list = settings({"list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_EQ(list.out, "TotalCoins\tint\t50\n");
    Outcome set = settings({"set", "TotalCoins", "int", "60"});
    EXPECT_EQ(set.code, 1);
    EXPECT_NE(set.err.find("could not save " + file.string()), std::string::npos) << set.err;
    EXPECT_TRUE(readWholeFile(file) == original) << "the file was changed";
}

TEST_F(AppRunTest, BadRunsExitWithCode2AndSayWhy) {
    struct Case {
        const char* name;
        Args args;
        std::vector<std::string> fragments;
        std::string pattern = "";  // a regular expression stderr must contain
    };
    const std::string data = data_.string();
    const Case cases[] = {
        {"unknown flag", {"--bogus"}, {"unknown argument \"--bogus\"", "usage: checkpoint-rush"}},
        {"flag without its value",
         {"--headless", "--frames"},
         {"--frames needs a value", "usage:"}},
        {"bad number", {"--seconds", "soon"}, {"--seconds needs a number", "usage:"}},
        {"run longer than the clock counts",
         {"--headless", "--seconds", "2e17", "--data-dir", data},
         {"--seconds is at most 1e9", "usage:"}},
        {"unknown scene",
         {"--headless", "--scene", "Nowhere", "--data-dir", data},
         {"no scene \"Nowhere\" in the build list"}},
        {"scene index past the list",
         {"--headless", "--scene", "99", "--frames", "1", "--data-dir", data},
         {"no scene \"99\""}},
        {"broken input timeline",
         {"--headless", "--frames", "1", "--data-dir", data, "--input",
          (kFixtures / "timelines" / "broken.json").string()},
         {"broken.json", "invalid JSON"},
         R"(broken\.json:2:[0-9]+: invalid JSON)"},
        {"missing input timeline",
         {"--headless", "--frames", "1", "--data-dir", data, "--input",
          (scratch_ / "none.json").string()},
         {"none.json", "cannot open"}},
        {"input timeline that is no regular file",
         {"--headless", "--frames", "1", "--data-dir", data, "--input", "/dev/null"},
         {"/dev/null: cannot open input timeline: not a regular file"}},
        {"bad settings command", {"settings", "fly"}, {"unknown command fly"}},
        {"bad window size", {"--size", "wide"}, {"--size needs WIDTHxHEIGHT", "usage:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome outcome = run(c.args);
        EXPECT_EQ(outcome.code, 2);
        EXPECT_EQ(outcome.out.find("\"frames\""), std::string::npos) << "no run, no summary";
        for (const std::string& fragment : c.fragments) {
            EXPECT_NE(outcome.err.find(fragment), std::string::npos)
                << "missing \"" << fragment << "\" in: " << outcome.err;
        }
        if (!c.pattern.empty()) {
            EXPECT_TRUE(std::regex_search(outcome.err, std::regex(c.pattern))) << outcome.err;
        }
    }
    Outcome help = run({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("usage: checkpoint-rush"), std::string::npos);
}

TEST_F(AppRunTest, ABrokenStartUpSceneExitsWithCode2NamingFileObjectAndField) {
    // The content folder is swapped for a fixture whose start scene cannot be loaded, while the
    // command line itself is in order.
    Outcome outcome = run({"--headless", "--frames", "5", "--data-dir", data_.string()},
                          kFixtures / "broken_start");
    EXPECT_EQ(outcome.code, 2);
    // The three pieces lead from the file to the object and on to the field, which is what someone
    // needs to find the mistake in a large scene.
    for (const std::string fragment :
         {"scenes/start.json", "object \"Splash/Timer\"", "field \"seconds\""}) {
        EXPECT_NE(outcome.err.find(fragment), std::string::npos)
            << "missing \"" << fragment << "\" in: " << outcome.err;
    }
}

TEST_F(AppRunTest, ABuildListSceneOutsideTheContentFolderExitsWithCode2) {
    const fs::path content = scratch_ / "content";
    fs::create_directories(content);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the game reads it.
    std::ofstream(content / "build.json")
        << R"({"scenes": [{"name": "Start", "file": "/etc/passwd"}]})";
    Outcome outcome = run({"--headless", "--frames", "5", "--data-dir", data_.string()}, content);
    EXPECT_EQ(outcome.code, 2);
    // The message must give the full path of the build list, the scene's index and name, and the
    // reason for refusing the file.
    EXPECT_NE(outcome.err.find((content / "build.json").string() +
                               ": scene 0 (\"Start\"): file \"/etc/passwd\": absolute path"),
              std::string::npos)
        << outcome.err;
}

// The size of a PNG file from its header; 0x0 when it is no PNG.
std::pair<int, int> pngSize(const fs::path& file) {
    const std::string bytes = readWholeFile(file);
    // The name PNG stands in bytes 1 to 3, after a first byte that is not text. Width and height
    // end at byte 24, so a shorter file cannot be read.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
        return {0, 0};
    }
    auto word = [&](std::size_t at) {
        int value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Big-endian, highest byte first: 0, 0, 2, 128 gives 2 * 256 + 128 = 640. The cast
            // matters where char is signed, as 128 would then count as -128 and give 384.
            value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    };
    // The width starts at byte 16 and the height follows at byte 20.
    return {word(16), word(20)};
}

TEST_F(AppRunTest, AScreenshotOfTheLastFrameIsWrittenInAWindowAndHeadless) {
    struct Case {
        const char* name;
        Args args;
        std::pair<int, int> size;
    };
    // The headless case names no size, so it also pins the default of 1280x720.
    const Case cases[] = {
        {"a window of the asked size", {"--size", "640x360"}, {640, 360}},
        {"headless, in an offscreen context of its own", {"--headless"}, {1280, 720}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A relative path is used as given, from the working folder; spaces need no quoting.
        Args args = {"--scene",    "MainMenu",     "--frames",     "3",
                     "--data-dir", data_.string(), "--screenshot", "last frame.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fs::path shot = scratch_ / "last frame.png";
        // Both cases write the same file, so a picture left by the first could pass for the
        // second's.
        fs::remove(shot);
        Outcome outcome = run(args);
        ASSERT_EQ(outcome.code, 0) << outcome.err;
        EXPECT_NE(outcome.out.find("screenshot: last frame.png\n"), std::string::npos)
            << outcome.out;
        EXPECT_EQ(pngSize(shot), c.size);
        // The summary stays the last line.
        EXPECT_TRUE(nlohmann::json::parse(lines(outcome.out).back(), nullptr, false).is_object());
    }
}

TEST_F(AppRunTest, AScreenshotThatCannotBeWrittenFailsTheRunAndSaysWhere) {
    Outcome outcome = run({"--headless", "--scene", "MainMenu", "--frames", "2", "--data-dir",
                           data_.string(), "--screenshot", "no/such/folder/shot.png"});
    // The run itself was fine and only its output failed, hence 1 and not the 2 of a bad command
    // line.
    EXPECT_EQ(outcome.code, 1);
    EXPECT_NE(outcome.err.find("cannot write no/such/folder/shot.png"), std::string::npos)
        << outcome.err;
    // The line that reports a written picture must not appear when there is none.
    EXPECT_EQ(outcome.out.find("screenshot:"), std::string::npos);
}

// Plays a script and records the input at the same time, so what comes out can be held against
// what went in.
TEST_F(AppRunTest, ARecordedScriptedRunGivesBackTheScript) {
    const fs::path script = kFixtures / "timelines" / "drive.json";
    const fs::path recording = scratch_ / "recorded.json";
    Outcome outcome =
        run({"--headless", "--scene", "MainMenu", "--frames", "15", "--data-dir", data_.string(),
             "--input", script.string(), "--record", recording.string()});
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    // Both files go through the same loader, so a difference here is one of content and not of
    // layout.
    TimelineResult expected = loadTimeline(script);
    TimelineResult recorded = loadTimeline(recording);
    ASSERT_TRUE(expected.ok()) << expected.error;
    ASSERT_TRUE(recorded.ok()) << recorded.error;
    EXPECT_EQ(recorded.timeline, expected.timeline);
    // Written the way the script is, so the files are the same byte for byte.
    EXPECT_EQ(readWholeFile(recording), readWholeFile(script));
}

// A window run is timed by the wall clock; its recording keeps each frame's time, and a
// replay headless steps by them: the same frames make the same game seconds, to the last bit.
TEST_F(AppRunTest, AWindowRecordingKeepsItsFrameTimesForTheReplay) {
    const fs::path recording = scratch_ / "window.json";
    Outcome window = run({"--scene", "MainMenu", "--frames", "12", "--frame-delay", "30",
                          "--data-dir", data_.string(), "--record", recording.string()});
    ASSERT_EQ(window.code, 0) << window.err;
    const TimelineResult recorded = loadTimeline(recording);
    ASSERT_TRUE(recorded.ok()) << recorded.error;
    ASSERT_EQ(recorded.frameTimes.seconds.size(), 12u);
    // The first frame's time is the moment from the loop's start to its first tick.
    for (std::size_t frame = 1; frame < 12; ++frame) {
        const float seconds = recorded.frameTimes.seconds[frame];
        EXPECT_GE(seconds, 0.03f) << "each frame waited 30 ms";
        EXPECT_LE(seconds, 0.1f) << "no window frame is stepped by more";
    }
    Outcome replay = run({"--headless", "--scene", "MainMenu", "--frames", "12", "--data-dir",
                          data_.string(), "--input", recording.string()});
    ASSERT_EQ(replay.code, 0) << replay.err;
    const nlohmann::json played =
        nlohmann::json::parse(testing::lastLine(window.out), nullptr, false);
    const nlohmann::json replayed =
        nlohmann::json::parse(testing::lastLine(replay.out), nullptr, false);
    ASSERT_TRUE(played.is_object()) << window.out;
    ASSERT_TRUE(replayed.is_object()) << replay.out;
    EXPECT_EQ(replayed["frames"], 12);
    EXPECT_EQ(replayed["seconds"], played["seconds"]);
    EXPECT_GE(played["seconds"].get<double>(), 11 * 0.03);
}

}  // namespace
}  // namespace cr
