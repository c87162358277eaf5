#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/TempFolder.h"

namespace cr {
namespace {

namespace fs = std::filesystem;

void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

const char* const kLayout = "CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value);";

// Each maker leaves an unusable settings file (and maybe journal files) at the given path.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

void PrintTo(const BadFile& badFile, std::ostream* os) {
    *os << badFile.name;
}

const std::vector<BadFile>& badFiles() {
    static const std::vector<BadFile> all = {
        {"GarbageBytes", [](const fs::path& f) { test::writeBytes(f, garbage(8192)); }},
        {"PlainText", [](const fs::path& f) { test::writeBytes(f, "volume=7\nname=Ana\n"); }},
        {"GarbageWithJournals",
         [](const fs::path& f) {
             test::writeBytes(f, garbage(4096));
             test::writeBytes(f.string() + "-wal", "stale wal");
             test::writeBytes(f.string() + "-shm", "stale shm");
         }},
        {"DatabaseOfAnotherLayout",
         [](const fs::path& f) { runSql(f, "CREATE TABLE scores(name TEXT, points INTEGER);"); }},
        {"UnknownLayoutVersion",
         [](const fs::path& f) {
             runSql(f, (std::string(kLayout) + "PRAGMA user_version = 99;").c_str());
         }},
        {"KnownVersionWithoutTheTable",
         [](const fs::path& f) { runSql(f, "CREATE TABLE other(x); PRAGMA user_version = 1;"); }},
        {"ValueNotMatchingItsType",
         [](const fs::path& f) {
             runSql(f, (std::string(kLayout) + "INSERT INTO settings VALUES('volume', 0, 'loud');"
                                               "PRAGMA user_version = 1;")
                           .c_str());
         }},
        {"DamagedTablePage",
         [](const fs::path& f) {
             {
                 Log log(false);
                 SettingsStore store(log);
                 store.open(f);
                 for (int i = 0; i < 50; ++i) {
                     store.setText("key" + std::to_string(i), "value");
                 }
             }
             std::string bytes = test::readBytes(f);
             ASSERT_GE(bytes.size(), 8192u);
             bytes.replace(4096, 4096, std::string(4096, '\xff'));
             test::writeBytes(f, bytes);
         }},
    };
    return all;
}

class StoreUnreadableFileTest : public testing::TestWithParam<BadFile> {
protected:
    fs::path file() const { return settingsFileIn(folder_.path()); }

    std::vector<fs::path> movedCopies() const {
        static const std::regex name(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
        std::vector<fs::path> found;
        for (const auto& item : fs::directory_iterator(folder_.path())) {
            if (std::regex_match(item.path().filename().string(), name)) {
                found.push_back(item.path());
            }
        }
        return found;
    }

    test::TempFolder folder_;
    Log log_{false};
};

TEST_P(StoreUnreadableFileTest, IsMovedAsideWithOneWarningAndTheStoreStartsEmpty) {
    GetParam().make(file());
    const std::string original = test::readBytes(file());
    const bool hadJournals = fs::exists(file().string() + "-wal");
    const std::string originalWal = hadJournals ? test::readBytes(file().string() + "-wal") : "";

    SettingsStore store(log_);
    store.open(file());
    ASSERT_TRUE(store.isOpen());
    EXPECT_TRUE(store.entries().empty());

    auto moved = movedCopies();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(test::readBytes(moved[0]) == original) << "the moved copy differs";
    if (hadJournals) {
        EXPECT_TRUE(test::readBytes(moved[0].string() + "-wal") == originalWal);
        EXPECT_TRUE(fs::exists(moved[0].string() + "-shm"));
    }
    ASSERT_EQ(log_.recent().size(), 1u);
    const std::string& line = log_.recent().front();
    EXPECT_TRUE(line.starts_with("warning:")) << line;
    EXPECT_NE(line.find(file().string()), std::string::npos) << line;
    EXPECT_NE(line.find(moved[0].string()), std::string::npos) << line;

    store.setInt("volume", 3);
    store.save();
    EXPECT_FALSE(store.isDirty());
    SettingsStore reopened(log_);
    reopened.open(file());
    EXPECT_EQ(reopened.getInt("volume", 0), 3);
    EXPECT_EQ(log_.recent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(All, StoreUnreadableFileTest, testing::ValuesIn(badFiles()),
                         [](const testing::TestParamInfo<BadFile>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StoreUnreadableFileTest, AnEarlierMovedCopyIsNeverOverwritten) {
    for (const char* content : {"first bad file", "second bad file"}) {
        test::writeBytes(file(), content);
        SettingsStore store(log_);
        store.open(file());
    }
    auto moved = movedCopies();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_TRUE(test::readBytes(moved[0]) != test::readBytes(moved[1]));
}

TEST_F(StoreUnreadableFileTest, AnEmptyFileIsTakenAsANewStore) {
    test::writeBytes(file(), "");
    SettingsStore store(log_);
    store.open(file());
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(movedCopies().empty());
    EXPECT_TRUE(log_.recent().empty());
}

TEST_F(StoreUnreadableFileTest, AFileLockedByAnotherProcessIsLeftInPlace) {
    {
        SettingsStore store(log_);
        store.open(file());
        store.setInt("volume", 7);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    SettingsStore blocked(log_);
    blocked.open(file());
    EXPECT_FALSE(blocked.isOpen());
    EXPECT_TRUE(movedCopies().empty());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    SettingsStore later(log_);
    later.open(file());
    EXPECT_EQ(later.getInt("volume", 0), 7);
}

TEST_F(StoreUnreadableFileTest, AFileWithoutReadPermissionIsMovedAside) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    test::writeBytes(file(), "");
    fs::permissions(file(), fs::perms::none);
    SettingsStore store(log_);
    store.open(file());
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(movedCopies().size(), 1u);
}

}  // namespace
}  // namespace cr
