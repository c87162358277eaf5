/*
 * Puts settings files into states that a store or the settings tool can barely use (damaged,
 * locked, newer, cut off mid-commit, read-only, on a failing disk) and checks what is read, kept,
 * moved and logged. Tables of cases feed parameterised suites, whose fixtures give each test a
 * fresh folder and log. As a rule a test builds its file, opens a store or runs the tool on it,
 * then compares values, file bytes or log lines. States that need a process to die without closing
 * its connection are made in a forked child.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/FailingDisk.h"
#include "platform/store/ReadOnlyFiles.h"
#include "platform/store/SettingsStore.h"
#include "platform/store/SettingsTool.h"
#include "platform/store/TempFolder.h"

namespace cr {
namespace {

namespace fs = std::filesystem;

void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    // Copied before the message is freed, and checked after the close, so a failing statement
    // leaves no connection open.
    std::string text = message != nullptr ? message : "";
    sqlite3_free(message);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << text;
}

// A fixed seed gives the same bytes for the same size, so a test can call this again to compare
// with what it wrote. The first byte is 0xDC, not the 'S' that begins an SQLite header.
std::string garbage(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so the byte is taken from
        // bits 16 to 23.
        byte = static_cast<char>(state >> 16);
    }
    return bytes;
}

// Cases append rows and a user_version to it. The value column has no declared type, so SQLite
// stores what it is given unconverted.
const char* const kLayout = "CREATE TABLE settings(key TEXT PRIMARY KEY, type INTEGER, value);";

// Each maker leaves an unusable settings file (and maybe journal files) at the given path.
struct BadFile {
    // Becomes the suffix of the test's name, where GoogleTest takes letters, digits and
    // underscores.
    const char* name;
    std::function<void(const fs::path&)> make;
};

// GoogleTest finds this by argument-dependent lookup; without it, a failure would show the
// parameter as raw bytes.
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
             // The known version is 1 and the higher ones used below count as a newer game's; a
             // negative one is neither.
             runSql(f, (std::string(kLayout) + "PRAGMA user_version = -1;").c_str());
         }},
        {"KnownVersionWithoutTheTable",
         [](const fs::path& f) { runSql(f, "CREATE TABLE other(x); PRAGMA user_version = 1;"); }},
        {"ValueNotMatchingItsType",
         [](const fs::path& f) {
             // Type 0 marks an integer, yet the value is text.
             runSql(f, (std::string(kLayout) + "INSERT INTO settings VALUES('volume', 0, 'loud');"
                                               "PRAGMA user_version = 1;")
                           .c_str());
         }},
        {"DamagedTablePage",
         [](const fs::path& f) {
             {
                 // The block closes the store before the bytes are read, so that they are in the
                 // main file and not still in a write-ahead log.
                 Log log(false);
                 SettingsStore store(log);
                 store.open(f);
                 for (int i = 0; i < 50; ++i) {
                     store.setText("key" + std::to_string(i), "value");
                 }
             }
             std::string bytes = test::readBytes(f);
             ASSERT_GE(bytes.size(), 8192u);
             // With SQLite's default page size of 4096, this ruins page 2 and leaves page 1, with
             // the header and the schema, intact. The file thus still looks like a database until
             // its other pages are read.
             bytes.replace(4096, 4096, std::string(4096, '\xff'));
             test::writeBytes(f, bytes);
         }},
    };
    return all;
}

std::vector<fs::path> movedCopiesIn(const fs::path& folder) {
    // Eight digits, six digits and an optional counter. The whole name has to match, so a copy's
    // journals, ending in -wal or -shm, are not counted as copies of their own.
    static const std::regex name(R"(settings\.db\.corrupt-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& item : fs::directory_iterator(folder)) {
        if (std::regex_match(item.path().filename().string(), name)) {
            found.push_back(item.path());
        }
    }
    return found;
}

// The TEST_F tests below share the fixture but have no parameter; GetParam() is for the TEST_P
// one.
class StoreUnreadableFileTest : public testing::TestWithParam<BadFile> {
protected:
    fs::path file() const { return settingsFileIn(folder_.path()); }

    std::vector<fs::path> movedCopies() const { return movedCopiesIn(folder_.path()); }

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

    // The store started in place of the bad file must be a working one: it saves, and a second
    // store reads the value back without another warning.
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
    // When both rounds fall within one second, the two names can differ by no more than the
    // counter, which must keep the first copy from being replaced.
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
    // Zero bytes are a valid empty database to SQLite, so nothing is there to move or warn about.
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
        // There is no save() here: the checks below rely on the store writing the value as it is
        // destroyed.
        store.setInt("volume", 7);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // A second connection in this process is enough, as SQLite's locks also hold between
    // connections. On a write-ahead database BEGIN EXCLUSIVE stops writers but not readers, so
    // volume can be read while saving fails.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    SettingsStore blocked(log_);
    blocked.setLockWait(std::chrono::milliseconds(100));
    blocked.open(file());
    // Read, though it cannot be written for now.
    EXPECT_TRUE(blocked.isOpen());
    EXPECT_EQ(blocked.getInt("volume", 0), 7);
    EXPECT_TRUE(movedCopies().empty());
    EXPECT_TRUE(log_.contains("holds it")) << log_.recent().back();
    blocked.setInt("coins", 3);
    blocked.save();
    EXPECT_TRUE(blocked.isDirty());

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    SettingsStore later(log_);
    later.open(file());
    EXPECT_EQ(later.getInt("volume", 0), 7);
}

TEST_F(StoreUnreadableFileTest, AStoreBusyAtStartIsWaitedForAFewSeconds) {
    {
        SettingsStore store(log_);
        store.open(file());
        store.setInt("volume", 7);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Gives the lock up after 300 ms, so an open that waits longer than that finds the file free.
    std::thread releaser([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    });
    SettingsStore store(log_);
    store.open(file());
    // The thread uses the connection, so it has to end before the close.
    releaser.join();
    sqlite3_close(other);
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.getInt("volume", 0), 7);
    // Unlike a lock that outlasts the wait, one that is released in time is not logged.
    EXPECT_TRUE(log_.recent().empty());
}

TEST_F(StoreUnreadableFileTest, AFileWithoutReadPermissionIsLeftInPlace) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not apply to root";
    }
    // An empty file would otherwise count as a new store, so the refusal can come from the
    // permissions alone.
    test::writeBytes(file(), "");
    fs::permissions(file(), fs::perms::none);
    SettingsStore store(log_);
    store.open(file());
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(movedCopies().empty());
}

TEST_F(StoreUnreadableFileTest, AReadOnlyOpenNeverMovesOrCreatesAnything) {
    SettingsStore missing(log_);
    missing.open(file(), SettingsStore::Access::ReadOnly);
    EXPECT_TRUE(missing.isOpen());
    EXPECT_TRUE(missing.entries().empty());
    // A missing file reads as an empty store, and reading creates neither the file nor a journal.
    EXPECT_TRUE(fs::is_empty(folder_.path()));

    test::writeBytes(file(), garbage(4096));
    SettingsStore broken(log_);
    broken.open(file(), SettingsStore::Access::ReadOnly);
    EXPECT_FALSE(broken.isOpen());
    EXPECT_EQ(broken.problem(), "file is not a database");
    EXPECT_TRUE(movedCopies().empty());
    EXPECT_TRUE(test::readBytes(file()) == garbage(4096));
}

// A process killed amid a commit in the rollback-journal mode, as a first creation of the
// file once was: its pages reached the file (the cache is too small to hold them), its hot
// journal lies beside it. A reader may not roll it back in place, yet reads what was committed.
struct HotJournal {
    const char* name;
    std::string committed;  // run to its end first
    std::string killed;     // the commit the kill cut short
    std::string list;       // what `settings list` shows afterwards
};

void PrintTo(const HotJournal& hotJournal, std::ostream* os) {
    *os << hotJournal.name;
}

// Each value alone has 300 bytes, so 100 rows need some 30,000, at least eight pages of 4096. That
// is far beyond the 1 KiB cache leaveHotJournal() sets, so pages are written out before any
// commit.
std::string manyRows(int count) {
    std::string sql;
    for (int i = 0; i < count; ++i) {
        sql += "INSERT INTO settings VALUES('filler" + std::to_string(i) + "', 2, '" +
               std::string(300, 'x') + "');";
    }
    return sql;
}

// The list is the state before the cut-off commit. In ALaterCommit, volume stays 7 and name is
// still there, although the killed part sets 8 and deletes name; entries come sorted by key, so
// name is first. In the two first creations nothing was committed, hence an empty list.
const HotJournal kHotJournals[] = {
    {"FirstCreation", "",
     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
     "PRAGMA user_version = 1;",
     ""},
    {"FirstCreationWithRows", "",
     "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);" +
         manyRows(100) + "PRAGMA user_version = 1;",
     ""},
    {"ALaterCommit",
     std::string(kLayout) +
         "INSERT INTO settings VALUES('volume', 0, 7); INSERT INTO settings VALUES('name', 2, "
         "'Ana'); PRAGMA user_version = 1;",
     "UPDATE settings SET value = 8 WHERE key = 'volume'; DELETE FROM settings WHERE key = "
     "'name';" +
         manyRows(100),
     "name\ttext\tAna\nvolume\tint\t7\n"},
};

// Leaves the file with a non-empty journal that no living process holds, which is what makes a
// journal hot to SQLite.
void leaveHotJournal(const fs::path& file, const HotJournal& c) {
    if (!c.committed.empty()) {
        runSql(file, c.committed.c_str());
    }
    // Done in a child so that the connection and its locks vanish with the process while this one
    // tests on.
    pid_t pid = fork();
    if (pid == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // A negative cache_size counts KiB, so -1 allows 1 KiB. BEGIN IMMEDIATE has no matching
        // COMMIT.
        const std::string sql = "PRAGMA cache_size = -1; BEGIN IMMEDIATE; " + c.killed;
        // _exit runs no destructors and no sqlite3_close(), which would roll the transaction back
        // and delete the journal. The status tells the parent whether the SQL itself worked.
        _exit(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_GT(fs::file_size(file.string() + "-journal"), 0u) << "no hot journal was left";
}

class StoreHotJournalTest : public testing::TestWithParam<HotJournal> {
protected:
    fs::path file() const { return settingsFileIn(folder_.path()); }

    test::TempFolder folder_;
    Log log_{false};
};

TEST_P(StoreHotJournalTest, ReadingCommandsReadWhatWasCommittedAndChangeNothing) {
    leaveHotJournal(file(), GetParam());
    const std::string original = test::readBytes(file());
    const std::string journal = test::readBytes(file().string() + "-journal");
    // Both verbs run on the same files, so the second one also shows that the first left the
    // journal usable.
    for (const char* verb : {"list", "get"}) {
        SCOPED_TRACE(verb);
        std::vector<std::string> args = {"--data-dir", folder_.path().string(), verb};
        if (std::string(verb) == "get") {
            args.push_back("volume");
        }
        std::ostringstream out;
        std::ostringstream err;
        const int code = runSettingsTool(args, out, err, log_);
        // What get should do follows from the expected list: with volume in it, code 0 and 7 on
        // out; without it, code 1 and no output.
        const bool hasVolume = GetParam().list.find("volume") != std::string::npos;
        if (std::string(verb) == "list") {
            EXPECT_EQ(code, 0) << err.str();
            EXPECT_EQ(out.str(), GetParam().list);
            EXPECT_EQ(err.str(), "");
        } else {
            EXPECT_EQ(code, hasVolume ? 0 : 1) << err.str();
            EXPECT_EQ(out.str(), hasVolume ? "7\n" : "");
        }
    }
    EXPECT_TRUE(log_.recent().empty()) << log_.recent().front();
    EXPECT_TRUE(test::readBytes(file()) == original) << "a reader changed the file";
    EXPECT_TRUE(test::readBytes(file().string() + "-journal") == journal);
}

TEST_P(StoreHotJournalTest, TheGameRollsItBackAndKeepsTheFile) {
    leaveHotJournal(file(), GetParam());
    SettingsStore store(log_);
    // Opened for writing, the store may roll the journal back, after which the file holds the
    // committed state alone.
    store.open(file());
    ASSERT_TRUE(store.isOpen());
    std::string list;
    // Rebuilds the tool's list format, so one expected text serves both tests; a type other than
    // Int is written as text.
    for (const auto& entry : store.entries()) {
        list += entry.key + "\t" +
                (entry.type == SettingsStore::Entry::Type::Int ? "int" : "text") + "\t" +
                entry.value + "\n";
    }
    EXPECT_EQ(list, GetParam().list);
    EXPECT_TRUE(movedCopiesIn(folder_.path()).empty());
    EXPECT_TRUE(log_.recent().empty()) << log_.recent().front();
    store.setInt("coins", 5);
    store.save();
    EXPECT_FALSE(store.isDirty());
}

INSTANTIATE_TEST_SUITE_P(All, StoreHotJournalTest, testing::ValuesIn(kHotJournals),
                         [](const testing::TestParamInfo<HotJournal>& info) {
                             return std::string(info.param.name);
                         });

// A file a newer version of the game wrote: read as far as this version understands it, and
// never moved, changed or written, whichever way it is opened.
struct NewerFile {
    const char* name;
    std::string sql;
    SettingsStore::Access access;
    // Also the expected isOpen(): without our table there is nothing to read.
    bool valuesRead;
    std::vector<std::string> keys;  // what the store then holds
};

void PrintTo(const NewerFile& newerFile, std::ostream* os) {
    *os << newerFile.name;
}

// Version 2 is above the known 1. Type 7 is one this version does not know, so lapGhost is missing
// from the expected keys. Unlock precedes name because capitals sort before small letters.
const std::string kNewerRows = std::string(kLayout) +
                               "INSERT INTO settings VALUES('Unlock', 0, 5);"
                               "INSERT INTO settings VALUES('name', 2, 'Ana');"
                               "INSERT INTO settings VALUES('lapGhost', 7, x'0102');"
                               "PRAGMA user_version = 2;";
const std::string kNewerWithoutTable =
    "CREATE TABLE values2(k, v); INSERT INTO values2 VALUES('Unlock', 5);"
    "PRAGMA user_version = 3;";

const NewerFile kNewerFiles[] = {
    {"ForTheGame", kNewerRows, SettingsStore::Access::ReadWrite, true, {"Unlock", "name"}},
    {"ForTheTool", kNewerRows, SettingsStore::Access::ReadOnly, true, {"Unlock", "name"}},
    {"WithoutOurTableForTheGame", kNewerWithoutTable, SettingsStore::Access::ReadWrite, false, {}},
    {"WithoutOurTableForTheTool", kNewerWithoutTable, SettingsStore::Access::ReadOnly, false, {}},
};

class StoreNewerLayoutTest : public testing::TestWithParam<NewerFile> {
protected:
    fs::path file() const { return settingsFileIn(folder_.path()); }

    test::TempFolder folder_;
    Log log_{false};
};

TEST_P(StoreNewerLayoutTest, IsReadNeverWrittenAndSaidOnce) {
    const NewerFile& c = GetParam();
    runSql(file(), c.sql.c_str());
    const std::string original = test::readBytes(file());
    {
        SettingsStore store(log_);
        store.open(file(), c.access);
        EXPECT_EQ(store.isOpen(), c.valuesRead);
        std::vector<std::string> keys;
        for (const auto& entry : store.entries()) {
            keys.push_back(entry.key);
        }
        EXPECT_EQ(keys, c.keys);
        if (c.valuesRead) {
            EXPECT_EQ(store.getInt("Unlock", 0), 5);
            EXPECT_EQ(store.getText("name", ""), "Ana");
        }
        // Changes live for the run, and are never committed.
        store.setInt("Unlock", 6);
        store.deleteKey("name");
        // Repeated saves must not repeat the warning: the log is checked for exactly one line at
        // the end.
        for (int frame = 0; frame < 3; ++frame) {
            store.save();
        }
        EXPECT_EQ(store.getInt("Unlock", 0), 6);
        EXPECT_TRUE(store.isDirty());
        EXPECT_EQ(store.commitCount(), 0u);
        // The text is matched up to the number, as the layout is 2 in some cases and 3 in others.
        EXPECT_NE(store.problem().find("newer version of the game (layout "), std::string::npos)
            << store.problem();
        // Even an emptied store must not reach the file, neither by save() nor when the store is
        // destroyed at the block's end.
        store.deleteAll();
        store.save();
    }
    EXPECT_TRUE(test::readBytes(file()) == original) << "the file was changed";
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder_.path())) {
        names.push_back(item.path().filename().string());
        EXPECT_EQ(names.back().find("corrupt"), std::string::npos) << names.back();
    }
    ASSERT_EQ(log_.recent().size(), 1u);
    const std::string& line = log_.recent().front();
    EXPECT_TRUE(line.starts_with("warning: settings file " + file().string() +
                                 " was written by a newer version of the game (layout "))
        << line;
    EXPECT_NE(line.find("never changed"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(All, StoreNewerLayoutTest, testing::ValuesIn(kNewerFiles),
                         [](const testing::TestParamInfo<NewerFile>& info) {
                             return std::string(info.param.name);
                         });

// A healthy store in a folder nobody may write, as on a read-only mount: left by a game that
// closed it, or by one killed after its last commit (the commit then sits in the write-ahead
// log, with or without the log's index beside it).
struct ReadOnlyStore {
    const char* name;
    bool killed;
    // False removes the -shm file after seeding. A closed store has none left, so true merely
    // skips the removal there.
    bool keepIndex;
};

void PrintTo(const ReadOnlyStore& readOnlyStore, std::ostream* os) {
    *os << readOnlyStore.name;
}

const ReadOnlyStore kReadOnlyStores[] = {
    {"Closed", false, true},
    {"AfterAKilledRun", true, true},
    {"AfterAKilledRunWithoutTheLogIndex", true, false},
};

class StoreReadOnlyFolderTest : public testing::TestWithParam<ReadOnlyStore> {
protected:
    fs::path file() const { return settingsFileIn(folder_.path()); }

    void seed() {
        pid_t pid = fork();
        if (pid == 0) {
            Log log(false);
            SettingsStore store(log);
            store.open(file());
            store.setInt("volume", 7);
            store.setText("name", "Ana");
            store.save();
            if (GetParam().killed) {
                _exit(store.isDirty() ? 1 : 0);  // no close: the log is never folded back
            }
        }
        // Reached with the store already destroyed, hence closed, by the end of the block above.
        // The child must exit here or it would go on running the parent's tests.
        if (pid == 0) {
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // A clean close folds the log into the file and removes it; a killed run leaves it.
        ASSERT_EQ(fs::exists(file().string() + "-wal"), GetParam().killed);
        if (!GetParam().keepIndex) {
            // SQLite would have to create the index anew to read the log, which the read-only
            // folder forbids.
            fs::remove(file().string() + "-shm");
        }
    }

    // Every file in the folder with its bytes.
    std::map<std::string, std::string> contents() const {
        // Keyed by name, so comparing two maps also shows files that were added or removed.
        std::map<std::string, std::string> all;
        for (const auto& item : fs::directory_iterator(folder_.path())) {
            all[item.path().filename().string()] = test::readBytes(item.path());
        }
        return all;
    }

    std::vector<fs::path> everything() const {
        // The folder's own flag stops files from being created or removed in it, the files' flags
        // stop writes to them.
        std::vector<fs::path> paths = {folder_.path()};
        for (const auto& item : fs::directory_iterator(folder_.path())) {
            paths.push_back(item.path());
        }
        return paths;
    }

    test::TempFolder folder_;
    Log log_{false};
};

TEST_P(StoreReadOnlyFolderTest, IsReadByTheToolAndTheGameWhoseChangesWaitForItToBeWritable) {
    seed();
    const auto before = contents();
    // Declared outside the block, so the same store lives on when the files become writable again.
    SettingsStore game(log_);
    // With no interval between retries, each save() tries the disk again.
    game.setRetryInterval(std::chrono::milliseconds(0));
    {
        test::ReadOnlyFiles readOnly(everything());
        if (!readOnly.applied()) {
            // Skipping returns from the test; the destructor then clears any flags already set,
            // without which the temporary folder could not be removed.
            GTEST_SKIP() << "this file system cannot make files read-only for root";
        }
        std::ostringstream out;
        std::ostringstream err;
        Log toolLog(false);
        EXPECT_EQ(
            runSettingsTool({"--data-dir", folder_.path().string(), "list"}, out, err, toolLog), 0)
            << err.str();
        EXPECT_EQ(out.str(), "name\ttext\tAna\nvolume\tint\t7\n");
        EXPECT_EQ(err.str(), "");

        game.open(file());
        EXPECT_TRUE(game.isOpen());
        EXPECT_EQ(game.getInt("volume", 0), 7);
        EXPECT_EQ(game.getText("name", ""), "Ana");
        game.setInt("coins", 5);
        for (int frame = 0; frame < 3; ++frame) {
            game.save();
        }
        EXPECT_TRUE(game.isDirty());
        // Opening and three failed saves together give one line.
        ASSERT_EQ(log_.recent().size(), 1u);
        EXPECT_TRUE(log_.recent().front().starts_with("error: cannot write settings file " +
                                                      file().string() + ": "))
            << log_.recent().front();
        EXPECT_NE(log_.recent().front().find("its values are read"), std::string::npos);
        EXPECT_TRUE(contents() == before) << "a read-only file was changed";
    }
    // The flags went with the block, so this save must land without a new open() or a new
    // setInt().
    game.save();
    EXPECT_FALSE(game.isDirty());
    Log quiet(false);
    SettingsStore later(quiet);
    later.open(file(), SettingsStore::Access::ReadOnly);
    EXPECT_EQ(later.getInt("volume", 0), 7);
    EXPECT_EQ(later.getText("name", ""), "Ana");
    EXPECT_EQ(later.getInt("coins", 0), 5);
}

INSTANTIATE_TEST_SUITE_P(All, StoreReadOnlyFolderTest, testing::ValuesIn(kReadOnlyStores),
                         [](const testing::TestParamInfo<ReadOnlyStore>& info) {
                             return std::string(info.param.name);
                         });

// A healthy file on a disk that fails: at start-up, or while the game runs.
struct DiskFault {
    const char* name;
    test::FailingDisk::Faults faults;
    bool readAtStart;  // the file's values are still read, though it cannot be written
};

void PrintTo(const DiskFault& fault, std::ostream* os) {
    *os << fault.name;
}

// Switches not named stay SQLITE_OK. Failing reads or opens keep the store from reading the file,
// so readAtStart is false; failing writes or syncs still let the values through.
const DiskFault kDiskFaults[] = {
    {"IoErrorOnRead", {.read = SQLITE_IOERR_READ}, false},
    {"DiskFull", {.write = SQLITE_FULL}, true},
    // A full disk refuses a reader the log's index too: the file is then read alone.
    {"DiskFullEvenForTheLogIndex", {.write = SQLITE_FULL, .shm = SQLITE_IOERR_SHMSIZE}, true},
    {"FailedSync", {.sync = SQLITE_IOERR_FSYNC}, true},
    {"TooFewFileHandles", {.open = SQLITE_CANTOPEN}, false},
    {"EverythingFails",
     {.open = SQLITE_IOERR, .read = SQLITE_IOERR, .write = SQLITE_IOERR, .sync = SQLITE_IOERR},
     false},
};

class StoreFailingDiskTest : public testing::TestWithParam<DiskFault> {
protected:
    fs::path file() const { return settingsFileIn(folder_.path()); }

    // Runs before any fault is set, so the file is healthy and holds two committed values.
    void seed() {
        SettingsStore store(log_);
        store.open(file());
        store.setInt("volume", 7);
        store.setText("name", "Ana");
        store.save();
        ASSERT_FALSE(store.isDirty());
    }

    // The file is still the store's and holds every value ever committed, plus `coins`.
    void expectKeptWithCoins() {
        EXPECT_FALSE(fs::exists(file().string() + ".corrupt"));
        for (const auto& item : fs::directory_iterator(folder_.path())) {
            EXPECT_EQ(item.path().filename().string().find("corrupt"), std::string::npos)
                << item.path();
        }
        Log quiet(false);
        SettingsStore reopened(quiet);
        reopened.open(file());
        ASSERT_TRUE(reopened.isOpen());
        EXPECT_EQ(reopened.getInt("volume", 0), 7);
        EXPECT_EQ(reopened.getText("name", ""), "Ana");
        EXPECT_EQ(reopened.getInt("coins", 0), 5);
    }

    int errorLines() const {
        int count = 0;
        for (const auto& line : log_.recent()) {
            count += line.starts_with("error:") ? 1 : 0;
        }
        return count;
    }

    // Outlives every store of the test: open files keep using it.
    test::FailingDisk disk_;
    test::TempFolder folder_;
    Log log_{false};
};

TEST_P(StoreFailingDiskTest, AtStartUpTheFileIsKeptAndChangesAreRetriedUntilTheyLand) {
    seed();
    SettingsStore store(log_);
    store.setRetryInterval(std::chrono::milliseconds(0));
    {
        disk_.faults = GetParam().faults;
        store.open(file());
        EXPECT_EQ(store.isOpen(), GetParam().readAtStart);
        if (GetParam().readAtStart) {
            // Opened on a failing disk: what it read must be the file's values.
            EXPECT_EQ(store.getInt("volume", 0), 7);
            EXPECT_EQ(store.getText("name", ""), "Ana");
        }
        store.setInt("coins", 5);
        for (int frame = 0; frame < 3; ++frame) {
            store.save();
        }
        EXPECT_TRUE(store.isDirty());
        EXPECT_FALSE(store.problem().empty());
        EXPECT_EQ(errorLines(), 1);
        disk_.faults = {};
    }
    // One save has to open the file, if that failed before, and commit coins.
    store.save();
    EXPECT_FALSE(store.isDirty());
    EXPECT_TRUE(store.problem().empty());
    // Where nothing could be read at the start, 7 can come just from the file: the retry must read
    // its values rather than replace them with coins alone.
    EXPECT_EQ(store.getInt("volume", 0), 7);
    expectKeptWithCoins();
}

TEST_P(StoreFailingDiskTest, WhilePlayingAFailedSaveKeepsItsChangesAndIsRetried) {
    seed();
    SettingsStore store(log_);
    store.open(file());
    ASSERT_TRUE(store.isOpen());
    {
        disk_.faults = GetParam().faults;
        store.setInt("coins", 5);
        for (int frame = 0; frame < 3; ++frame) {
            store.save();
        }
        // Some faults (a failing open, a failing read) need not touch an open connection.
        if (store.isDirty()) {
            // A save that got through needs no error line; one that did not is reported once for
            // all three tries.
            EXPECT_EQ(errorLines(), 1);
        }
        disk_.faults = {};
    }
    store.save();
    EXPECT_FALSE(store.isDirty());
    expectKeptWithCoins();
}

INSTANTIATE_TEST_SUITE_P(All, StoreFailingDiskTest, testing::ValuesIn(kDiskFaults),
                         [](const testing::TestParamInfo<DiskFault>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace cr
