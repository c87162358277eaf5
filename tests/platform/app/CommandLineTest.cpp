// The game's command line: good lines fill the options, bad ones come back as an error text.
#include "platform/app/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace cr {
namespace {

using Args = std::vector<std::string>;

// One accepted command line and what it must turn into. The rows are independent: each is parsed
// from scratch, so no option carries over from one to the next.
struct GoodLine {
    const char* name;
    // The words after the program's name, already split as a shell would split them, so "/tmp/cr
    // data" is one argument, space included.
    Args args;
    // Looks only at the fields its row is about; a field it leaves out is not tested by that row.
    std::function<void(const Options&)> check;
};

// Each row is parsed, must come back with an empty error, and then has its own lambda inspect the
// options. To cover a new flag, add a row here for its good values, and one to the table of bad
// lines for each way it can be refused.
TEST(CommandLineTest, GoodLinesFillTheOptions) {
    const GoodLine lines[] = {
        {"nothing: a windowed run of the first scene",
         {},
         [](const Options& o) {
             // An empty line is valid, and this row pins the defaults: everything is off or unset
             // except the seed, which is 1, and the log level, which is Warning. Changing a
             // default means changing it here too.
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.scene);
             EXPECT_FALSE(o.seconds);
             EXPECT_FALSE(o.frames);
             EXPECT_FALSE(o.dataDir);
             EXPECT_FALSE(o.inputFile);
             EXPECT_FALSE(o.recordFile);
             EXPECT_EQ(o.seed, 1u);
             EXPECT_FALSE(o.help);
             EXPECT_FALSE(o.settingsArgs);
             EXPECT_FALSE(o.size);
             EXPECT_FALSE(o.screenshotFile);
             EXPECT_FALSE(o.autoplay);
             EXPECT_FALSE(o.levels);
             // Warning is also the default, so it is the debug, info and error rows that show the
             // flag's value being read.
             EXPECT_EQ(o.logLevel, LogLevel::Warning);
         }},
        {"the terminal's log level, each of them",
         {"--log-level", "debug"},
         [](const Options& o) { EXPECT_EQ(o.logLevel, LogLevel::Debug); }},
        {"--log-level info",
         {"--log-level", "info"},
         [](const Options& o) { EXPECT_EQ(o.logLevel, LogLevel::Info); }},
        {"--log-level warning",
         {"--log-level", "warning"},
         [](const Options& o) { EXPECT_EQ(o.logLevel, LogLevel::Warning); }},
        {"--log-level error",
         {"--headless", "--log-level", "error"},
         [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.logLevel, LogLevel::Error);
         }},
        {"the autoplay through every level",
         {"--headless", "--autoplay"},
         [](const Options& o) {
             EXPECT_TRUE(o.autoplay);
             // Without --levels the count stays unset rather than becoming some number; that is
             // how a run through every level is told from a limited one.
             EXPECT_FALSE(o.levels);
         }},
        {"the autoplay through the first levels, recorded",
         {"--autoplay", "--levels", "7", "--record", "run.json"},
         [](const Options& o) {
             EXPECT_TRUE(o.autoplay);
             EXPECT_EQ(o.levels, 7);
             // Recording goes together with the autoplay, while --input does not: the bad lines
             // refuse that pair.
             EXPECT_EQ(o.recordFile, "run.json");
         }},
        {"--levels before --autoplay",
         {"--levels", "1", "--autoplay"},
         [](const Options& o) { EXPECT_EQ(o.levels, 1); }},
        {"window size and screenshot",
         {"--size", "800x1280", "--screenshot", "shots/a b.png"},
         [](const Options& o) {
             // Asserted because the next lines read through it. A failed ASSERT returns from this
             // lambda only, so the remaining rows still run.
             ASSERT_TRUE(o.size);
             // The two sides differ, and the height is the larger, so a parser that swapped them
             // would fail here.
             EXPECT_EQ(o.size->width, 800);
             EXPECT_EQ(o.size->height, 1280);
             EXPECT_EQ(o.screenshotFile, "shots/a b.png");  // as given, spaces and all
         }},
        {"every flag",
         {"--headless", "--scene", "MainMenu", "--seconds", "2.5", "--frames", "90", "--data-dir",
          "/tmp/cr data", "--input", "in.json", "--record", "out.json", "--seed", "42"},
         [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.scene, "MainMenu");
             // 2.5 has an exact binary form, so comparing for equality is sound. Seconds and
             // frames may both be given on one line.
             EXPECT_EQ(o.seconds, 2.5);
             EXPECT_EQ(o.frames, 90);
             EXPECT_EQ(o.dataDir, "/tmp/cr data");
             EXPECT_EQ(o.inputFile, "in.json");
             EXPECT_EQ(o.recordFile, "out.json");
             EXPECT_EQ(o.seed, 42u);
             EXPECT_FALSE(o.settingsArgs);
         }},
        {"a scene by build index stays text",
         {"--scene", "2"},
         [](const Options& o) { EXPECT_EQ(o.scene, "2"); }},
        {"zero limits",
         {"--seconds", "0", "--frames", "0"},
         [](const Options& o) {
             // Zero is accepted as a limit; only negative numbers are refused, as the -1 and -3
             // rows of the bad lines show.
             EXPECT_EQ(o.seconds, 0.0);
             EXPECT_EQ(o.frames, 0);
         }},
        {"whole seconds and the largest seed",
         {"--seconds", "3", "--seed", "18446744073709551615"},
         [](const Options& o) {
             EXPECT_EQ(o.seconds, 3.0);
             // The seed covers the whole unsigned 64-bit range: this is 2^64 - 1, and the bad
             // lines refuse the number one above it.
             EXPECT_EQ(o.seed, UINT64_MAX);
         }},
        {"the longest run and the largest frame count",
         {"--seconds", "1e9", "--frames", "9223372036854775807"},
         [](const Options& o) {
             // The limit itself is allowed: 1e9 passes here, while 1000000000.5 is refused among
             // the bad lines.
             EXPECT_EQ(o.seconds, 1e9);
             // 2^63 - 1, the top of a signed 64-bit count.
             EXPECT_EQ(o.frames, 9223372036854775807L);
         }},
        {"the last of a repeated flag wins",
         {"--scene", "A", "--scene", "B"},
         [](const Options& o) { EXPECT_EQ(o.scene, "B"); }},
        {"--help", {"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {"-h", {"--headless", "-h"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {"settings: the rest is passed on untouched",
         {"settings", "set", "--data-dir", "/d", "speed", "float", "--bogus"},
         [](const Options& o) {
             ASSERT_TRUE(o.settingsArgs);
             // Once the first word is "settings", that word is dropped and the rest is kept in
             // order without being judged, so even --bogus gets through. After another flag,
             // "settings" is an unknown argument instead.
             EXPECT_EQ(*o.settingsArgs,
                       (Args{"set", "--data-dir", "/d", "speed", "float", "--bogus"}));
             EXPECT_FALSE(o.dataDir);  // the tool reads its own --data-dir
         }},
        {"settings alone",
         {"settings"},
         [](const Options& o) {
             // An empty list is not the same as no list: the bare word still selects the settings
             // tool, only with nothing to pass on.
             ASSERT_TRUE(o.settingsArgs);
             EXPECT_TRUE(o.settingsArgs->empty());
         }},
    };
    for (const GoodLine& line : lines) {
        SCOPED_TRACE(line.name);
        ParsedOptions parsed = parseCommandLine(line.args);
        // Expected rather than asserted, so a row that fails to parse still has its options
        // checked and reports both.
        EXPECT_EQ(parsed.error, "");
        line.check(parsed.options);
    }
}

// Here only the error is looked at, not the options that come with it. The rows keep apart cases
// that look alike: a missing value from an empty one, and 1e999, which no double can hold, from
// 1e308, which is a number but over the limit.
TEST(CommandLineTest, BadLinesComeBackAsAnErrorNamingTheFlag) {
    struct BadLine {
        Args args;
        // A part of the expected message, not all of it. One --size row spells out the full
        // wording, and the others give just the quoted value. It must not be empty, since an empty
        // text is found in any string.
        std::string error;
    };
    const BadLine lines[] = {
        {{"--bogus"}, "unknown argument \"--bogus\""},
        {{"MainMenu"}, "unknown argument \"MainMenu\""},
        {{"--headless", "settings", "list"}, "unknown argument \"settings\""},
        {{"--scene"}, "--scene needs a value"},
        {{"--headless", "--seconds"}, "--seconds needs a value"},
        {{"--frames"}, "--frames needs a value"},
        {{"--seed"}, "--seed needs a value"},
        {{"--data-dir"}, "--data-dir needs a value"},
        {{"--input"}, "--input needs a value"},
        {{"--record"}, "--record needs a value"},
        {{"--data-dir", ""}, "--data-dir needs a path"},
        {{"--input", ""}, "--input needs a path"},
        {{"--record", ""}, "--record needs a path"},
        {{"--seconds", "soon"}, "--seconds needs a number of seconds, not \"soon\""},
        {{"--seconds", "-1"}, "--seconds needs a number of seconds, not \"-1\""},
        {{"--seconds", "nan"}, "--seconds needs a number of seconds, not \"nan\""},
        {{"--seconds", "inf"}, "--seconds needs a number of seconds, not \"inf\""},
        {{"--seconds", "1e999"}, "--seconds needs a number of seconds, not \"1e999\""},
        {{"--seconds", "2s"}, "--seconds needs a number of seconds, not \"2s\""},
        {{"--seconds", ""}, "--seconds needs a number of seconds, not \"\""},
        {{"--seconds", "2e17"}, "--seconds is at most 1e9 (about 31 years), not \"2e17\""},
        {{"--seconds", "1000000000.5"}, "--seconds is at most 1e9 (about 31 years)"},
        {{"--seconds", "1e308"}, "--seconds is at most 1e9 (about 31 years)"},
        {{"--frames", "1.5"}, "--frames needs a whole number, not \"1.5\""},
        {{"--frames", "-3"}, "--frames needs a whole number, not \"-3\""},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number, not \"-1\""},
        {{"--seed", "0x10"}, "--seed needs a whole number, not \"0x10\""},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--size"}, "--size needs a value"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--screenshot", ""}, "--screenshot needs a path"},
        {{"--size", "1280"},
         "--size needs WIDTHxHEIGHT in pixels (64 to 16384 each), like "
         "1280x720, not \"1280\""},
        {{"--size", "1280x"}, "not \"1280x\""},
        {{"--size", "x720"}, "not \"x720\""},
        {{"--size", "-1280x720"}, "not \"-1280x720\""},
        {{"--size", "1280x720x2"}, "not \"1280x720x2\""},
        {{"--size", "0x0"}, "not \"0x0\""},
        {{"--size", "32x720"}, "not \"32x720\""},
        {{"--size", "99999x720"}, "not \"99999x720\""},
        {{"--size", "12.5x720"}, "not \"12.5x720\""},
        {{"--autoplay", "--levels"}, "--levels needs a value"},
        {{"--autoplay", "--levels", "0"},
         "--levels needs a whole number of levels, 1 or more, not \"0\""},
        {{"--autoplay", "--levels", "-2"}, "not \"-2\""},
        {{"--autoplay", "--levels", "two"}, "not \"two\""},
        {{"--autoplay", "--levels", "1.5"}, "not \"1.5\""},
        {{"--autoplay", "--levels", ""}, "not \"\""},
        {{"--autoplay", "--levels", "99999999999"}, "not \"99999999999\""},
        {{"--log-level"}, "--log-level needs a value"},
        {{"--log-level", "verbose"},
         "--log-level needs debug, info, warning or error, not \"verbose\""},
        {{"--log-level", "Debug"}, "not \"Debug\""},
        {{"--log-level", ""}, "not \"\""},
        {{"--levels", "2"}, "--levels counts the levels the autoplay plays: it needs --autoplay"},
        {{"--autoplay", "--input", "drive.json"},
         "--autoplay and --input both play the run: give one of them"},
    };
    for (const BadLine& line : lines) {
        // Brackets make empty arguments visible in a failure: --data-dir followed by an empty
        // value shows as [--data-dir][].
        std::string shown;
        for (const auto& a : line.args) {
            shown += "[" + a + "]";
        }
        SCOPED_TRACE(shown);
        ParsedOptions parsed = parseCommandLine(line.args);
        // Prints the actual message on failure, as find alone would report only a position.
        EXPECT_NE(parsed.error.find(line.error), std::string::npos) << parsed.error;
    }
}

// The list is kept by hand, so a new flag is checked in the usage text only once it is added here.
TEST(CommandLineTest, UsageNamesEveryFlagAndTheSettingsCommands) {
    const std::string usage = usageText();
    for (const char* word :
         {"--headless", "--scene", "--seconds", "--frames", "--data-dir", "--input", "--record",
          "--seed", "--size", "--screenshot", "--autoplay", "--levels", "--log-level", "settings",
          "list", "get", "set", "delete", "clear"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace cr
