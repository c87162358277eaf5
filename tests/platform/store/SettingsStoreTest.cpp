/*
 * Exercises a typed key-value store for ints, floats and text that keeps its values in memory and
 * commits them to an SQLite file. Setters and deletes change memory and mark the store dirty,
 * save() commits the pending changes in one transaction unless commits are held, and the
 * destructor saves what is left. Tests of stored state therefore write through one store and judge
 * the result through another opened on the same file. Child processes stand in for restarts and
 * kills, and a raw SQLite connection provokes a failed commit.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/TempFolder.h"

namespace cr {
namespace {

using Sample = std::pair<std::string, std::variant<int, float, std::string>>;

// Edge values of each type, and keys that only differ in case or would break string-built SQL.
const std::vector<Sample>& samples() {
    // Keys must stay distinct, because expectSamples compares the number of entries with the size
    // of this list. No value may equal the default that expectSamples passes for its type, or a
    // getter that fell back to the default would go unnoticed. "a\0b" carries its length 3 because
    // a string built from the bare literal would end at the NUL.
    static const std::vector<Sample> all = {
        {"volume", 7},
        {"Volume", std::string("loud")},
        {"lowest", std::numeric_limits<int>::min()},
        {"highest", std::numeric_limits<int>::max()},
        {"tenth", 0.1f},
        {"negativeZero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"infinite", std::numeric_limits<float>::infinity()},
        {"notANumber", std::numeric_limits<float>::quiet_NaN()},
        {"empty", std::string()},
        {"unicode", std::string("Zoë — 東京 🏁")},
        {"withNul", std::string("a\0b", 3)},
        {"", std::string("empty key")},
        {"it's'); DROP TABLE settings; --", std::string("'; DELETE FROM settings; --")},
    };
    return all;
}

void writeSamples(SettingsStore& store) {
    for (const auto& [key, value] : samples()) {
        if (const int* i = std::get_if<int>(&value)) {
            store.setInt(key, *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            store.setFloat(key, *f);
        } else {
            store.setText(key, std::get<std::string>(value));
        }
    }
}

// Checks each sample and then the total, so the store must hold the samples and nothing else. A
// test that adds other keys has to delete them before calling this.
void expectSamples(const SettingsStore& store) {
    for (const auto& [key, value] : samples()) {
        SCOPED_TRACE("key '" + key + "'");
        ASSERT_TRUE(store.hasKey(key));
        if (const int* i = std::get_if<int>(&value)) {
            EXPECT_EQ(store.getInt(key, 0), *i);
        } else if (const float* f = std::get_if<float>(&value)) {
            float got = store.getFloat(key, 0.0f);
            // NaN is unequal even to itself, so it is only checked for being NaN. The others are
            // compared by their bits, because -0.0f == 0.0f is true and a lost sign would slip
            // through.
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f))
                    << got << " != " << *f;
            }
        } else {
            EXPECT_EQ(store.getText(key, "default"), std::get<std::string>(value));
        }
    }
    EXPECT_EQ(store.entries().size(), samples().size());
}

std::size_t problemCount(const Log& log) {
    std::size_t count = 0;
    for (const auto& line : log.recent()) {
        count += line.starts_with("warning:") || line.starts_with("error:");
    }
    return count;
}

// Runs `body` in a child process and returns its wait status.
int inChild(const std::function<void()>& body) {
    // The child works on a copy of the test's memory, so an expectation that fails inside body
    // never reaches the parent. Results come back through the exit status and the settings file.
    pid_t pid = fork();
    if (pid == 0) {
        try {
            body();
        } catch (...) {
            _exit(100);
        }
        // _exit ends the child without unwinding the stack, so the copied fixture and its
        // TempFolder are not destroyed here, and the child does not go on to run other tests.
        // Locals of body are already gone by now, which is when a store declared there saves.
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

class StoreSettingsTest : public testing::Test {
protected:
    std::filesystem::path file() const { return settingsFileIn(folder_.path() / "data"); }

    test::TempFolder folder_;
    // Shared by the stores a test opens in its own process, so problemCount(log_) covers writing
    // and reopening alike.
    Log log_{false};
};

TEST_F(StoreSettingsTest, ValuesSurviveCloseAndReopen) {
    {
        SettingsStore store(log_);
        store.open(file());
        ASSERT_TRUE(store.isOpen());
        writeSamples(store);
        store.save();
        EXPECT_FALSE(store.isDirty());
        expectSamples(store);
    }
    SettingsStore reopened(log_);
    reopened.open(file());
    expectSamples(reopened);
    EXPECT_EQ(problemCount(log_), 0u);
}

TEST_F(StoreSettingsTest, ValuesSurviveAProcessRestartIncludingThoseSavedOnDestruction) {
    int status = inChild([this] {
        Log log(false);
        SettingsStore store(log);
        store.open(file());
        store.setInt("explicit", 1);
        store.save();
        if (store.isDirty()) {
            _exit(3);
        }
        writeSamples(store);  // left for the destructor to save
    });
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    SettingsStore store(log_);
    store.open(file());
    EXPECT_EQ(store.getInt("explicit", 0), 1);
    // Removes the one key that is not a sample, since expectSamples also checks the number of
    // entries.
    store.deleteKey("explicit");
    expectSamples(store);
}

TEST_F(StoreSettingsTest, AKilledProcessKeepsWhatItSavedAndNothingElse) {
    int status = inChild([this] {
        Log log(false);
        SettingsStore store(log);
        store.open(file());
        store.setInt("saved", 1);
        store.setText("name", "Ana");
        store.save();
        if (store.isDirty()) {
            _exit(3);
        }
        // These three changes follow the last save and exist in memory only. After the kill the
        // file must still give saved = 1 and name = Ana, with no key "unsaved".
        store.setInt("saved", 2);
        store.setInt("unsaved", 3);
        store.deleteKey("name");
        // SIGKILL cannot be caught, so neither the store's destructor nor SQLite's closing work
        // runs.
        raise(SIGKILL);
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // The commit lives only in the write-ahead log until a clean close folds it in.
    EXPECT_TRUE(std::filesystem::exists(file().string() + "-wal"));

    SettingsStore store(log_);
    store.open(file());
    EXPECT_EQ(problemCount(log_), 0u);
    EXPECT_EQ(store.getInt("saved", 0), 1);
    EXPECT_EQ(store.getText("name", ""), "Ana");
    EXPECT_FALSE(store.hasKey("unsaved"));
    EXPECT_FALSE(store.isDirty());
}

TEST_F(StoreSettingsTest, AKeyReadAsAnotherTypeGivesTheDefault) {
    SettingsStore store(log_);
    store.open(file());
    store.setInt("i", 5);
    store.setFloat("f", 2.5f);
    store.setText("t", "7");
    store.save();

    SettingsStore reopened(log_);
    reopened.open(file());
    for (const SettingsStore* s : {&store, &reopened}) {
        // No conversion takes place, even where one would be possible: int 5 read as a float gives
        // -1.0f and not 5.0f, and text "7" read as an int gives -1 and not 7.
        EXPECT_EQ(s->getFloat("i", -1.0f), -1.0f);
        EXPECT_EQ(s->getText("i", "default"), "default");
        EXPECT_EQ(s->getInt("f", -1), -1);
        EXPECT_EQ(s->getText("f", "default"), "default");
        EXPECT_EQ(s->getInt("t", -1), -1);
        EXPECT_EQ(s->getFloat("t", -1.0f), -1.0f);
        EXPECT_TRUE(s->hasKey("i"));
        EXPECT_EQ(s->getInt("absent", 42), 42);
        EXPECT_FALSE(s->hasKey("absent"));
    }
}

TEST_F(StoreSettingsTest, AWriteReplacesTheKeysType) {
    SettingsStore store(log_);
    store.open(file());
    store.setInt("k", 5);
    // Saving the int first puts it in the file, so the second save has to replace a stored value
    // of another type and not just a pending one.
    store.save();
    store.setText("k", "five");
    store.save();

    SettingsStore reopened(log_);
    reopened.open(file());
    EXPECT_EQ(reopened.getInt("k", -1), -1);
    EXPECT_EQ(reopened.getText("k", ""), "five");
}

TEST_F(StoreSettingsTest, DeletesReachTheFile) {
    SettingsStore store(log_);
    store.open(file());
    store.setInt("a", 1);
    store.setInt("b", 2);
    store.setInt("c", 3);
    store.save();

    store.deleteKey("a");
    EXPECT_FALSE(store.hasKey("a"));
    EXPECT_EQ(store.getInt("a", -1), -1);
    store.save();
    {
        SettingsStore reopened(log_);
        reopened.open(file());
        EXPECT_FALSE(reopened.hasKey("a"));
        EXPECT_EQ(reopened.getInt("b", -1), 2);
    }

    // The clear and the write after it go out in the same save, so their order has to be kept:
    // applying the clear last would remove afterClear as well.
    store.deleteAll();
    EXPECT_TRUE(store.isDirty());
    EXPECT_TRUE(store.entries().empty());
    EXPECT_EQ(store.getInt("b", -1), -1);
    store.setInt("afterClear", 4);
    store.save();

    SettingsStore reopened(log_);
    reopened.open(file());
    ASSERT_EQ(reopened.entries().size(), 1u);
    EXPECT_EQ(reopened.getInt("afterClear", -1), 4);
}

TEST_F(StoreSettingsTest, SaveCommitsOnlyWhenSomethingChanged) {
    SettingsStore store(log_);
    store.open(file());
    store.save();
    EXPECT_EQ(store.commitCount(), 0u);

    store.setInt("a", 1);
    store.setFloat("b", 2.0f);
    store.setText("c", "3");
    store.deleteKey("d");
    EXPECT_TRUE(store.isDirty());
    store.save();
    EXPECT_EQ(store.commitCount(), 1u);  // all four changes in one transaction
    EXPECT_FALSE(store.isDirty());

    store.getInt("a", 0);
    store.entries();
    store.save();
    store.save();
    EXPECT_EQ(store.commitCount(), 1u);
}

// What another process sees of the file: key "a" and key "b", 0 when absent.
std::pair<int, int> storedAB(const std::filesystem::path& file) {
    Log quiet(false);
    SettingsStore other(quiet);
    // A separate store cannot see the writer's pending changes, so it shows only what has been
    // committed. Callers store nonzero values, as 0 here means absent.
    other.open(file, SettingsStore::Access::ReadOnly);
    return {other.getInt("a", 0), other.getInt("b", 0)};
}

TEST_F(StoreSettingsTest, HeldWritesStayPendingUntilReleasedAndThenLandInOneCommit) {
    SettingsStore store(log_);
    store.open(file());
    store.holdCommits();
    EXPECT_TRUE(store.commitsHeld());
    store.setInt("a", 1);
    store.save();
    store.holdCommits();  // a second hold is the same hold
    store.setInt("b", 2);
    store.save();
    EXPECT_EQ(store.commitCount(), 0u);
    EXPECT_TRUE(store.isDirty());
    EXPECT_EQ(store.getInt("a", 0), 1);  // reads see held writes
    EXPECT_EQ(storedAB(file()), std::make_pair(0, 0));

    // One release ends the hold although holdCommits() was called twice, so holds do not nest.
    store.releaseCommits();
    EXPECT_FALSE(store.commitsHeld());
    store.save();
    EXPECT_EQ(store.commitCount(), 1u);
    EXPECT_FALSE(store.isDirty());
    EXPECT_EQ(storedAB(file()), std::make_pair(1, 2));
    EXPECT_EQ(problemCount(log_), 0u);
}

TEST_F(StoreSettingsTest, AHoldEndsByItselfAtItsSaveLimitCountedFromTheFirstHold) {
    SettingsStore store(log_);
    store.open(file());
    store.holdCommits();
    store.setInt("a", 1);
    // Makes one save fewer than half the limit. With a limit of 10 this loop saves 4 times and the
    // next one 5 times, 9 in all, so the hold is still on and the tenth save commits. Had the
    // second hold restarted the count, that save would be only its sixth and nothing would be
    // committed.
    for (int n = 1; n < SettingsStore::kMaxHeldSaves / 2; ++n) {
        store.save();
    }
    store.holdCommits();  // does not start the count again
    store.setInt("b", 2);
    for (int n = SettingsStore::kMaxHeldSaves / 2; n < SettingsStore::kMaxHeldSaves; ++n) {
        store.save();
    }
    EXPECT_TRUE(store.commitsHeld());
    EXPECT_EQ(store.commitCount(), 0u);
    store.save();  // the limit's own save commits
    EXPECT_FALSE(store.commitsHeld());
    EXPECT_EQ(store.commitCount(), 1u);
    EXPECT_EQ(storedAB(file()), std::make_pair(1, 2));

    // A new hold counts afresh.
    store.holdCommits();
    store.setInt("a", 3);
    for (int n = 1; n < SettingsStore::kMaxHeldSaves; ++n) {
        store.save();
    }
    EXPECT_EQ(storedAB(file()), std::make_pair(1, 2));
    store.save();
    EXPECT_EQ(storedAB(file()), std::make_pair(3, 2));
}

TEST_F(StoreSettingsTest, AHeldStoreCommitsWhenItIsClosed) {
    {
        SettingsStore store(log_);
        store.open(file());
        store.holdCommits();
        store.setInt("a", 1);
        store.save();
    }
    EXPECT_EQ(storedAB(file()), std::make_pair(1, 0));
}

TEST_F(StoreSettingsTest, EntriesAreSortedAndFloatsReadBackExactly) {
    SettingsStore store(log_);
    store.open(file());
    const std::vector<float> floats = {0.1f, 1.0f / 3.0f, -123456.789f, 1e-30f, 3.4e38f};
    for (std::size_t i = 0; i < floats.size(); ++i) {
        // The index must stay a single digit: f0 to f4 sort in the order of the list, but f10
        // would come before f2 and break the pairing by i + 2 below.
        store.setFloat("f" + std::to_string(i), floats[i]);
    }
    store.setInt("B", -5);
    store.setText("a", "x");

    auto entries = store.entries();
    ASSERT_EQ(entries.size(), floats.size() + 2);
    // Keys sort by byte value and not alphabetically, so "B" (66) comes before "a" (97), and the
    // floats fill entries 2 to 6.
    EXPECT_EQ(entries[0].key, "B");
    EXPECT_EQ(entries[0].type, SettingsStore::Entry::Type::Int);
    EXPECT_EQ(entries[0].value, "-5");
    EXPECT_EQ(entries[1].key, "a");
    EXPECT_EQ(entries[1].type, SettingsStore::Entry::Type::Text);
    EXPECT_EQ(entries[2].value, "0.1");
    for (std::size_t i = 0; i < floats.size(); ++i) {
        const auto& entry = entries[i + 2];
        ASSERT_EQ(entry.type, SettingsStore::Entry::Type::Float);
        // A failed parse leaves 0 here, which none of the floats equals, so the comparison below
        // catches it too.
        float parsed = 0.0f;
        std::from_chars(entry.value.data(), entry.value.data() + entry.value.size(), parsed);
        EXPECT_EQ(parsed, floats[i]) << entry.value;
    }
}

TEST_F(StoreSettingsTest, ChangesMadeBeforeOpenAreKeptOnTopOfTheFile) {
    {
        SettingsStore store(log_);
        store.open(file());
        store.setInt("kept", 1);
        store.setInt("overwritten", 1);
        store.setInt("deleted", 1);
    }
    SettingsStore store(log_);
    // These changes are made with no file open and must win over what open() loads: "overwritten"
    // reads 2 and not the file's 1, and "deleted" stays gone although the file still has it.
    store.setInt("overwritten", 2);
    store.setInt("added", 2);
    store.deleteKey("deleted");
    store.open(file());
    EXPECT_EQ(store.getInt("kept", 0), 1);
    EXPECT_EQ(store.getInt("overwritten", 0), 2);
    EXPECT_EQ(store.getInt("added", 0), 2);
    EXPECT_FALSE(store.hasKey("deleted"));
    EXPECT_TRUE(store.isDirty());
    store.save();

    SettingsStore reopened(log_);
    reopened.open(file());
    EXPECT_EQ(reopened.getInt("overwritten", 0), 2);
    EXPECT_FALSE(reopened.hasKey("deleted"));
}

TEST_F(StoreSettingsTest, AFailedCommitKeepsTheChangesAndIsRetried) {
    SettingsStore store(log_);
    store.open(file());
    store.setInt("before", 1);
    store.save();

    // A second connection renames the table, so the store's next commit fails while its file stays
    // open.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(other, "ALTER TABLE settings RENAME TO hidden", nullptr, nullptr, nullptr),
        SQLITE_OK);

    store.setInt("pending", 2);
    store.save();
    EXPECT_TRUE(store.isDirty());
    EXPECT_EQ(store.commitCount(), 1u);
    EXPECT_TRUE(log_.contains("cannot save settings"));
    EXPECT_EQ(store.getInt("pending", 0), 2);

    // This rename needs the write lock, so it would also fail if the store's unsuccessful save had
    // left a write transaction open.
    ASSERT_EQ(
        sqlite3_exec(other, "ALTER TABLE hidden RENAME TO settings", nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(other);
    store.save();
    EXPECT_FALSE(store.isDirty());

    SettingsStore reopened(log_);
    reopened.open(file());
    EXPECT_EQ(reopened.getInt("before", 0), 1);
    EXPECT_EQ(reopened.getInt("pending", 0), 2);
}

TEST_F(StoreSettingsTest, WithoutAUsableFolderItWorksInMemoryAndNeverClaimsToHaveSaved) {
    const auto blocker = folder_.path() / "blocker";
    // A regular file cannot contain a folder, so "blocker/data" cannot be created, whatever rights
    // the test runs with.
    test::writeBytes(blocker, "a file where a folder should be");
    SettingsStore store(log_);
    store.open(settingsFileIn(blocker / "data"));
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(log_.contains("kept in memory"));

    store.setInt("a", 1);
    EXPECT_EQ(store.getInt("a", 0), 1);
    store.save();
    EXPECT_TRUE(store.isDirty());
    EXPECT_EQ(store.commitCount(), 0u);
}

}  // namespace
}  // namespace cr
