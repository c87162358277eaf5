/*
 * Tests a command-line tool that lists, reads, sets, deletes and clears stored settings, by
 * calling its entry function with arguments and string streams instead of starting a process. The
 * ordinary commands come from a table: the fixture seeds a new folder, one command runs, and a
 * second run with "list" shows what the file holds afterwards, so a refused command is also
 * checked to have changed nothing. The remaining tests need special files: an unusable folder, a
 * missing or foreign file, and a store with a newer layout.
 */
#include "platform/store/SettingsTool.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/TempFolder.h"

namespace cr {
namespace {

// Stands for the test's data folder in a case's arguments.
const std::string kDir = "<dir>";

// Must match what SetUp stores, one line per key with key, type and value separated by tabs. Keys
// are ordered by byte value, so "Volume" comes before "gamma" while "volume" is last.
const std::string kSeedList =
    "Volume\ttext\tloud\n"
    "gamma\tfloat\t1.5\n"
    "name\ttext\tAna Lee\n"
    "volume\tint\t7\n";

struct ToolCase {
    const char* name;
    std::vector<std::string> args;
    // 0 means done, 2 means the arguments were refused, and 1 means they were valid but the
    // command failed, for example because the key is absent.
    int exitCode;
    std::string out;
    std::string errFragment;  // empty: err must be empty
    std::string listAfter;    // what `list` shows afterwards
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ToolCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ToolCase& toolCase, std::ostream* os) {
    *os << toolCase.name;
}

struct Result {
    int exitCode;
    std::string out;
    std::string err;
};

// Takes args by value because the placeholder is replaced in place. The case table is built before
// the test's folder exists, so it can only hold kDir, and the real path goes in here. Only an
// argument equal to the whole placeholder is replaced.
Result runTool(std::vector<std::string> args, const std::filesystem::path& dir, Log& log) {
    for (auto& arg : args) {
        if (arg == kDir) {
            arg = dir.string();
        }
    }
    std::ostringstream out;
    std::ostringstream err;
    int code = runSettingsTool(args, out, err, log);
    return {code, out.str(), err.str()};
}

class StoreToolTest : public testing::TestWithParam<ToolCase> {
protected:
    // There is no save() here: the store's destructor commits the four values when SetUp returns,
    // before the tool opens the same file.
    void SetUp() override {
        SettingsStore store(log_);
        store.open(settingsFileIn(folder_.path()));
        store.setInt("volume", 7);
        store.setText("Volume", "loud");
        store.setFloat("gamma", 1.5f);
        store.setText("name", "Ana Lee");
    }

    test::TempFolder folder_;
    Log log_{false};
};

TEST_P(StoreToolTest, GivesTheExpectedExitOutputAndStoredState) {
    const ToolCase& c = GetParam();
    Result result = runTool(c.args, folder_.path(), log_);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    // An empty fragment needs its own branch, since find("") succeeds at position 0 in any string
    // and would let unexpected messages pass.
    if (c.errFragment.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        EXPECT_NE(result.err.find(c.errFragment), std::string::npos) << result.err;
    }
    Result list = runTool({"--data-dir", kDir, "list"}, folder_.path(), log_);
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.out, c.listAfter);
}

const std::string kUsage = "usage:";
// Expected for 2147483648, one above the largest 32-bit int, as well as for an empty value, a
// leading space, 1.5 and 12abc: the whole argument has to be a number in range. -2147483648 is
// still accepted.
const std::string kNotInt = "is not a whole number";
// Expected for nan, inf and the overflowing 1e999 too. The store itself can hold NaN and infinity,
// so this limit belongs to the tool.
const std::string kNotFloat = "is not a finite decimal number";

// clang-format off
const ToolCase kCases[] = {
    {"ListIsSortedByKey", {"--data-dir", kDir, "list"}, 0, kSeedList, "", kSeedList},
    {"OptionMayFollowTheVerb", {"list", "--data-dir", kDir}, 0, kSeedList, "", kSeedList},
    {"GetInt", {"--data-dir", kDir, "get", "volume"}, 0, "7\n", "", kSeedList},
    {"GetIsCaseSensitive", {"--data-dir", kDir, "get", "Volume"}, 0, "loud\n", "", kSeedList},
    {"GetFloat", {"get", "gamma", "--data-dir", kDir}, 0, "1.5\n", "", kSeedList},
    {"GetTextWithSpaces", {"--data-dir", kDir, "get", "name"}, 0, "Ana Lee\n", "", kSeedList},
    {"GetEmptyKey", {"--data-dir", kDir, "get", ""}, 2, "", "a key cannot be empty", kSeedList},
    {"SetEmptyKey", {"--data-dir", kDir, "set", "", "int", "1"}, 2, "", "a key cannot be empty", kSeedList},
    {"DeleteEmptyKey", {"--data-dir", kDir, "delete", ""}, 2, "", "a key cannot be empty", kSeedList},
    {"GetAbsentKey", {"--data-dir", kDir, "get", "missing"}, 1, "", "no key 'missing'", kSeedList},
    {"SetLowestInt", {"--data-dir", kDir, "set", "low", "int", "-2147483648"}, 0, "", "",
     "Volume\ttext\tloud\ngamma\tfloat\t1.5\nlow\tint\t-2147483648\nname\ttext\tAna Lee\n"
     "volume\tint\t7\n"},
    {"SetReplacesType", {"--data-dir", kDir, "set", "volume", "text", "quiet"}, 0, "", "",
     "Volume\ttext\tloud\ngamma\tfloat\t1.5\nname\ttext\tAna Lee\nvolume\ttext\tquiet\n"},
    {"SetFloat", {"--data-dir", kDir, "set", "gamma", "float", "0.1"}, 0, "", "",
     "Volume\ttext\tloud\ngamma\tfloat\t0.1\nname\ttext\tAna Lee\nvolume\tint\t7\n"},
    {"SetEmptyText", {"--data-dir", kDir, "set", "note", "text", ""}, 0, "", "",
     "Volume\ttext\tloud\ngamma\tfloat\t1.5\nname\ttext\tAna Lee\nnote\ttext\t\n"
     "volume\tint\t7\n"},
    {"DoubleDashEndsOptions", {"--data-dir", kDir, "--", "set", "--key", "text", "--value"}, 0, "",
     "", "--key\ttext\t--value\n" + kSeedList},
    {"IntAboveRange", {"--data-dir", kDir, "set", "k", "int", "2147483648"}, 2, "", kNotInt, kSeedList},
    {"IntWithTrailingText", {"--data-dir", kDir, "set", "k", "int", "12abc"}, 2, "", kNotInt, kSeedList},
    {"IntWithLeadingSpace", {"--data-dir", kDir, "set", "k", "int", " 1"}, 2, "", kNotInt, kSeedList},
    {"IntWithFraction", {"--data-dir", kDir, "set", "k", "int", "1.5"}, 2, "", kNotInt, kSeedList},
    {"IntEmpty", {"--data-dir", kDir, "set", "volume", "int", ""}, 2, "", kNotInt, kSeedList},
    {"FloatOutOfRange", {"--data-dir", kDir, "set", "k", "float", "1e999"}, 2, "", kNotFloat, kSeedList},
    {"FloatNaN", {"--data-dir", kDir, "set", "k", "float", "nan"}, 2, "", kNotFloat, kSeedList},
    {"FloatInfinite", {"--data-dir", kDir, "set", "k", "float", "inf"}, 2, "", kNotFloat, kSeedList},
    {"FloatWord", {"--data-dir", kDir, "set", "gamma", "float", "high"}, 2, "", kNotFloat, kSeedList},
    {"UnknownType", {"--data-dir", kDir, "set", "k", "bool", "1"}, 2, "", "unknown type", kSeedList},
    {"DeleteKey", {"--data-dir", kDir, "delete", "volume"}, 0, "", "",
     "Volume\ttext\tloud\ngamma\tfloat\t1.5\nname\ttext\tAna Lee\n"},
    {"DeleteAbsentKey", {"--data-dir", kDir, "delete", "missing"}, 1, "", "no key", kSeedList},
    {"Clear", {"--data-dir", kDir, "clear"}, 0, "", "", ""},
    {"NoVerb", {"--data-dir", kDir}, 2, "", kUsage, kSeedList},
    {"UnknownVerb", {"--data-dir", kDir, "dump"}, 2, "", kUsage, kSeedList},
    {"UnknownOption", {"--data-dir", kDir, "--force", "clear"}, 2, "", kUsage, kSeedList},
    {"DataDirWithoutFolder", {"clear", "--data-dir"}, 2, "", kUsage, kSeedList},
    {"GetWithoutKey", {"--data-dir", kDir, "get"}, 2, "", kUsage, kSeedList},
    {"SetWithoutValue", {"--data-dir", kDir, "set", "volume", "int"}, 2, "", kUsage, kSeedList},
    {"SetWithExtraWord", {"--data-dir", kDir, "set", "volume", "int", "1", "2"}, 2, "", kUsage, kSeedList},
    {"ClearWithExtraWord", {"--data-dir", kDir, "clear", "all"}, 2, "", kUsage, kSeedList},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(All, StoreToolTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ToolCase>& info) {
                             // Becomes the suffix of the test name, so each case name must be
                             // unique and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(StoreToolFailureTest, AnUnusableDataFolderIsReportedForEveryVerb) {
    test::TempFolder folder;
    const auto blocker = folder.path() / "blocker";
    test::writeBytes(blocker, "a file where a folder should be");
    Log log(false);
    const std::vector<std::vector<std::string>> verbs = {
        {"list"}, {"get", "k"}, {"set", "k", "int", "1"}, {"delete", "k"}, {"clear"}};
    for (auto args : verbs) {
        SCOPED_TRACE(args.front());
        args.insert(args.end(), {"--data-dir", (blocker / "data").string()});
        Result result = runTool(args, folder.path(), log);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("cannot open"), std::string::npos) << result.err;
        // The store on its own falls back to memory when it has no file. A single command would
        // lose its result that way, so the tool must fail and not mention such a fallback.
        EXPECT_EQ(result.err.find("in memory"), std::string::npos) << result.err;
    }
    EXPECT_TRUE(log.recent().empty());
}

TEST(StoreToolFailureTest, ReadingCommandsNeverCreateMoveOrChangeTheFile) {
    test::TempFolder folder;
    Log log(false);
    const auto data = folder.path() / "data";
    // First round, with no data folder at all. "list" treats this as an empty store and exits with
    // 0, "get" finds no key and exits with 1, and neither may create the folder.
    for (const char* verb : {"list", "get"}) {
        std::vector<std::string> args = {"--data-dir", data.string(), verb};
        if (std::string(verb) == "get") {
            args.push_back("volume");
        }
        Result result = runTool(args, folder.path(), log);
        EXPECT_EQ(result.exitCode, std::string(verb) == "list" ? 0 : 1) << verb;
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(std::filesystem::exists(data)) << verb << " created the data folder";
    }
    std::filesystem::create_directories(data);
    const std::string broken = "not a settings file, but someone's";
    test::writeBytes(settingsFileIn(data), broken);
    // Second round, with a file that is not an SQLite database. Here "list" must fail as well,
    // because an empty listing would pass off unreadable data as no data.
    for (const char* verb : {"list", "get"}) {
        std::vector<std::string> args = {"--data-dir", data.string(), verb};
        if (std::string(verb) == "get") {
            args.push_back("volume");
        }
        Result result = runTool(args, folder.path(), log);
        EXPECT_EQ(result.exitCode, 1) << verb;
        EXPECT_NE(result.err.find("not a database"), std::string::npos) << result.err;
    }
    // One entry means the settings file alone: no journal was left beside it and no copy was set
    // aside under another name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(test::readBytes(settingsFileIn(data)) == broken);
}

TEST(StoreToolFailureTest, ANewerGamesStoreIsListedAndReadButNeverChanged) {
    test::TempFolder folder;
    const auto file = settingsFileIn(folder.path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The rows are written without the store, so the type column is given directly: 0 is listed as
    // int and 2 as text below. The user_version of 2 is the number that the refusal quotes as
    // layout 2.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value);"
                           "INSERT INTO settings VALUES('Unlock', 0, 5);"
                           "INSERT INTO settings VALUES('name', 2, 'Ana');"
                           "PRAGMA user_version = 2;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const std::string original = test::readBytes(file);
    const std::string refused =
        "written by a newer version of the game (layout 2) and is only read";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string errFragment;
    };
    const Case cases[] = {
        {{"list"}, 0, "Unlock\tint\t5\nname\ttext\tAna\n", ""},
        {{"get", "Unlock"}, 0, "5\n", ""},
        {{"set", "Unlock", "int", "6"}, 1, "", refused},
        {{"delete", "name"}, 1, "", refused},
        {{"clear"}, 1, "", refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        // A new log for each command, so that exactly one line can be expected from every run.
        Log log(false);
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--data-dir", folder.path().string()});
        Result result = runTool(args, folder.path(), log);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.out, c.out);
        if (c.errFragment.empty()) {
            EXPECT_EQ(result.err, "");
        } else {
            EXPECT_NE(result.err.find(c.errFragment), std::string::npos) << result.err;
        }
        // The tool says what it found once, as a warning.
        ASSERT_EQ(log.recent().size(), 1u);
        EXPECT_NE(log.recent().front().find("was written by a newer version of the game"),
                  std::string::npos)
            << log.recent().front();
        // Comparing bytes also catches changes that leave the rows alone, such as a different
        // user_version. The == inside EXPECT_TRUE keeps the binary contents out of the failure
        // message.
        EXPECT_TRUE(test::readBytes(file) == original) << "the file was changed";
    }
}

}  // namespace
}  // namespace cr
