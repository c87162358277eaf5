// The build list: scenes by index, name and alias; broken lists are refused whole.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/ContentFile.h"
#include "platform/scene/BuildList.h"

namespace cr {
namespace {

// Builds scene lists from text and from files, then checks lookups and refusals through the same
// few calls. Parsing and loading both hand back a list and write to an error string: a good list
// leaves that string empty, a broken one gives a list of size 0 and a message. The first tests
// work on text alone, with "build.json" passed in merely as the name to quote in messages. The
// later ones write real files into a temporary folder, because the checks on scene paths depend on
// what is on disk.
const char* const kThreeScenes = R"({"scenes": [
    {"name": "Splash", "file": "scenes/splash.json"},
    {"name": "MainMenu", "file": "scenes/menu.json", "aliases": ["Mainmenu", "Menu"]},
    {"name": "Level1", "file": "scenes/level1.json"}
]})";

// Uses EXPECT because the ASSERT macros return without a value, which a function returning a list
// cannot do. A failed parse is therefore reported here, but the caller still gets the list and has
// to check its size before indexing.
BuildList threeScenes() {
    std::string error;
    BuildList list = BuildList::parse(kThreeScenes, "build.json", error);
    EXPECT_EQ(error, "");
    return list;
}

TEST(BuildListTest, EntriesKeepTheirOrderFileAndAliases) {
    BuildList list = threeScenes();
    // Must stop the test on failure, since entries()[1] below would read past the end of a shorter
    // list.
    ASSERT_EQ(list.size(), 3);
    const BuildEntry& menu = list.entries()[1];
    EXPECT_EQ(menu.index, 1);
    EXPECT_EQ(menu.name, "MainMenu");
    EXPECT_EQ(menu.file, "scenes/menu.json");
    EXPECT_EQ(menu.aliases, (std::vector<std::string>{"Mainmenu", "Menu"}));
    for (int i = 0; i < list.size(); ++i) {
        // Null ends the test here, before the next line reads through the pointer.
        ASSERT_NE(list.byIndex(i), nullptr);
        EXPECT_EQ(list.byIndex(i)->index, i);
    }
    // Valid indexes run from 0 to size() - 1. With three scenes, -1 and 3 are the nearest values
    // outside on either side, and both give null.
    EXPECT_EQ(list.byIndex(-1), nullptr);
    EXPECT_EQ(list.byIndex(3), nullptr);
}

TEST(BuildListTest, NamesAliasesAndIndexTextsReachTheSameEntry) {
    BuildList list = threeScenes();
    struct Lookup {
        const char* text;
        const char* expected;  // null: no such scene
    };
    // Matching is exact: "Mainmenu" works because it is listed as an alias, while "mainmenu"
    // differs in case and "Main" is only a prefix. An index text must be a number from start to
    // end and in range, so "1" finds MainMenu but "1x" and "3" find nothing.
    const Lookup lookups[] = {
        {"MainMenu", "MainMenu"}, {"Mainmenu", "MainMenu"}, {"Menu", "MainMenu"},
        {"1", "MainMenu"},        {"0", "Splash"},          {"2", "Level1"},
        {"Level1", "Level1"},     {"mainmenu", nullptr},    {"3", nullptr},
        {"-1", nullptr},          {"1x", nullptr},          {"", nullptr},
        {"Main", nullptr},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(lookup.text);
        const BuildEntry* entry = list.byNameOrIndex(lookup.text);
        if (lookup.expected == nullptr) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, lookup.expected);
        // Compares addresses, so an alias or an index text has to lead to the very entry the name
        // leads to, not to an equal copy.
        EXPECT_EQ(entry, list.byName(lookup.expected));
    }
    EXPECT_EQ(list.byName("1"), nullptr);  // names are never read as numbers
}

TEST(BuildListTest, OnlyScenesMarkedAsLevelsAreLevels) {
    std::string error;
    BuildList list = BuildList::parse(
        R"({"scenes": [{"name": "Menu", "file": "m.json"},
                       {"name": "L", "file": "l.json", "level": true},
                       {"name": "T", "file": "t.json", "level": false}]})",
        "build.json", error);
    ASSERT_EQ(error, "");
    // The first scene has no "level" key at all, so leaving it out means the same as false.
    EXPECT_FALSE(list.byIndex(0)->level);
    EXPECT_TRUE(list.byIndex(1)->level);
    EXPECT_FALSE(list.byIndex(2)->level);
}

TEST(BuildListTest, BrokenListsAreRefusedNamingTheFileAndEntry) {
    struct Broken {
        const char* name;
        const char* text;
        std::vector<std::string> fragments;
    };
    // Scene numbers in the messages count from 0: in the entry without a file, the second entry is
    // the faulty one and is called scene 1. Names and aliases share one set across the whole list,
    // so an alias equal to an earlier scene's name clashes just as two equal names do, and the
    // later scene is the one blamed.
    const Broken cases[] = {
        {"not JSON", "{\"scenes\": [", {"build.json"}},
        {"no scenes", R"({"levels": []})", {"build.json", "\"scenes\""}},
        {"scenes not a list", R"({"scenes": {}})", {"build.json", "\"scenes\""}},
        {"entry without a file",
         R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "B"}]})",
         {"build.json: scene 1", "needs a \"name\" and a \"file\""}},
        {"name not a text", R"({"scenes": [{"name": 3, "file": "a.json"}]})", {"scene 0"}},
        {"aliases not a list",
         R"({"scenes": [{"name": "A", "file": "a.json", "aliases": "B"}]})",
         {"scene 0", "\"aliases\" must be a list"}},
        {"alias not a text",
         R"({"scenes": [{"name": "A", "file": "a.json", "aliases": ["B", 2]}]})",
         {"scene 0", "\"aliases\" must be a list"}},
        {"the same name twice",
         R"({"scenes": [{"name": "A", "file": "a.json"}, {"name": "A", "file": "b.json"}]})",
         {"build.json: scene 1", "\"A\" is used twice"}},
        {"an alias that is another scene's name",
         R"({"scenes": [{"name": "A", "file": "a.json"},
                        {"name": "B", "file": "b.json", "aliases": ["A"]}]})",
         {"scene 1", "\"A\" is used twice"}},
        {"the same alias on two scenes",
         R"({"scenes": [{"name": "A", "file": "a.json", "aliases": ["X"]},
                        {"name": "B", "file": "b.json", "aliases": ["X"]}]})",
         {"scene 1", "\"X\" is used twice"}},
        {"level flag not a bool",
         R"({"scenes": [{"name": "A", "file": "a.json", "level": 1}]})",
         {"scene 0", "\"level\" must be true or false"}},
    };
    for (const Broken& broken : cases) {
        SCOPED_TRACE(broken.name);
        std::string error;
        BuildList list = BuildList::parse(broken.text, "build.json", error);
        // Good entries before the fault are dropped too. In the case of the same name twice, scene
        // 0 is fine by itself, yet the size is still 0.
        EXPECT_EQ(list.size(), 0);
        // Looks for parts of the message, so its other wording can change without touching this
        // table.
        for (const std::string& fragment : broken.fragments) {
            EXPECT_NE(error.find(fragment), std::string::npos)
                << "missing \"" << fragment << "\" in: " << error;
        }
    }
}

TEST(BuildListTest, LoadsFromAFileOrNamesTheFileItCannotOpen) {
    std::string error;
    BuildList shipped =
        BuildList::load(std::filesystem::path(CR_CONTENT_DIR) / "build.json", error);
    EXPECT_EQ(error, "");
    ASSERT_NE(shipped.byIndex(0), nullptr);
    // Two failed lookups would also compare equal, as null to null. The next line rules that out.
    EXPECT_EQ(shipped.byName("Mainmenu"), shipped.byName("MainMenu"));
    EXPECT_NE(shipped.byName("MainMenu"), nullptr);

    std::filesystem::path missing = std::filesystem::path(CR_FIXTURE_DIR) / "no-such-build.json";
    BuildList none = BuildList::load(missing, error);
    EXPECT_EQ(none.size(), 0);
    EXPECT_NE(error.find(missing.string()), std::string::npos) << error;
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

// A content folder made for one test, removed after it.
class BuildListFileTest : public ::testing::Test {
protected:
    // The process id and the test's name keep runs side by side, and the tests within one run, out
    // of each other's folders. Creating "scenes" creates the folder above it as well.
    BuildListFileTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("cr-build-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(folder_ / "scenes");
    }
    ~BuildListFileTest() override {
        // The form taking an error code reports failure there instead of throwing a filesystem
        // error, which must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when its path is returned. It replaces an existing file, but does
        // not create folders.
        std::ofstream(folder_ / name) << text;
        return folder_ / name;
    }
    std::filesystem::path folder_;
};

TEST_F(BuildListFileTest, SceneFilesThatLeadOutOfTheFolderAreRefusedWhenTheListLoads) {
    write("scenes/a.json", "{}");
    std::filesystem::create_directories(folder_ / "scenes" / "folder.json");
    // Appends to the folder's own name instead of joining a path, so the file lies beside the
    // folder and not in it. The link made below is inside the folder while its target is outside.
    const std::filesystem::path outside = folder_.string() + "-outside.json";
    std::ofstream(outside) << "{}";
    std::filesystem::create_symlink(outside, folder_ / "scenes" / "out.json");
    struct Case {
        const char* file;
        std::string error;  // empty: the list loads
    };
    // The text of a path is not enough to judge it: "scenes/out.json" looks harmless and is
    // refused for where its link leads. A missing file is no fault of the list.
    const Case cases[] = {
        {"scenes/a.json", ""},
        {"scenes/missing.json", ""},  // refused when that scene loads, as before
        {"scenes/out.json", "outside the content folder"},
        {"scenes/folder.json", "not a regular file"},
        {"/etc/passwd", "absolute path"},
        {"scenes/../../secret.json", "\"..\" in path"},
        {"", "empty path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case overwrites the same build.json, so one case leaves nothing in it for the next.
        const std::filesystem::path list = write(
            "build.json", std::string(R"({"scenes": [{"name": "S", "file": ")") + c.file + "\"}]}");
        std::string error;
        BuildList loaded = BuildList::load(list, error);
        if (c.error.empty()) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(loaded.size(), 1);
            continue;
        }
        EXPECT_EQ(loaded.size(), 0);
        // Compares the whole message. For the last case it reads, after the list's path: scene 0
        // ("S"): file "": empty path (scene files stay inside the content folder).
        EXPECT_EQ(error, list.string() + ": scene 0 (\"S\"): file \"" + c.file + "\": " + c.error +
                             " (scene files stay inside the content folder)");
    }
    // The fixture removes only its own folder, and removing a link there leaves the link's target
    // in place.
    std::filesystem::remove(outside);
}

TEST_F(BuildListFileTest, AListNamedWithoutAFolderChecksItsScenesInTheWorkingFolder) {
    write("scenes/a.json", "{}");
    write("build.json", R"({"scenes": [{"name": "S", "file": "scenes/a.json"}]})");
    const std::filesystem::path before = std::filesystem::current_path();
    // The parent of the bare path "build.json" is an empty path, which has to work as the working
    // folder. That folder belongs to the whole process, so it is put back before the checks and
    // before the fixture deletes the folder.
    std::filesystem::current_path(folder_);
    std::string error;
    BuildList loaded = BuildList::load("build.json", error);
    std::filesystem::current_path(before);
    EXPECT_EQ(error, "");
    EXPECT_EQ(loaded.size(), 1);
}

TEST_F(BuildListFileTest, AListThatIsNoRegularFileOrTooLargeIsRefused) {
    // Sparse, so the test costs no disk; only its size counts.
    const std::filesystem::path huge = write("huge.json", "{");
    // One byte over the limit, the smallest size that has to be refused.
    std::filesystem::resize_file(huge, kContentFileLimit + 1);
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {huge, "larger than 32 MB"},
        {folder_ / "scenes", "a directory, not a file"},
        {"/dev/null", "not a regular file"},
    };
    // The reasons differ although none of the three is a usable list: a folder gets its own
    // wording, and a device such as /dev/null falls under the general one.
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        std::string error;
        EXPECT_EQ(BuildList::load(file, error).size(), 0);
        EXPECT_EQ(error, file.string() + ": cannot open the build list: " + reason);
    }
}

}  // namespace
}  // namespace cr
