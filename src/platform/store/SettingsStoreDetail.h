#pragma once
// Private to platform/store: what the parts of SettingsStore share. SettingsStore.cpp holds
// the statements every part runs and the commit queue, SettingsStoreOpen.cpp creating and
// opening the file and moving a bad one aside, SettingsStoreReadOnly.cpp reading a file
// without changing it, SettingsStoreRead.cpp reading rows and values.
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/store/SettingsStore.h"

namespace cr {

namespace settings_detail {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// Bumped whenever the table layout changes, so an older game can tell it cannot read the file.
constexpr std::int64_t kSchemaVersion = 1;

// Stored in the type column; never renumber.
constexpr std::int64_t kIntCode = 0;
constexpr std::int64_t kFloatCode = 1;
constexpr std::int64_t kTextCode = 2;

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct Failure {
    std::string what;
    // True only when the content itself is bad. Locks, full disks, I/O errors, missing
    // permissions or file handles say nothing about the content: such a file stays put.
    bool fileAtFault;
    // The layout of a file written by a newer version of the game, 0 for others: such a file
    // is never moved or changed, only read.
    std::int64_t newerLayout = 0;
    int code = SQLITE_OK;  // SQLite's, when it said what failed
};

// A statement the store saves with, prepared when first run: a session that never saves
// never parses them.
struct SavingStatement {
    const char* sql;
    Statement prepared;
};

// The database handle is declared first so the statements are finalized before it closes.
struct Connection {
    Database db;
    SavingStatement begin{"BEGIN IMMEDIATE", {}};
    SavingStatement commit{"COMMIT", {}};
    SavingStatement rollback{"ROLLBACK", {}};
    SavingStatement upsert{
        "INSERT INTO settings(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
        "value = excluded.value",
        {}};
    SavingStatement remove{"DELETE FROM settings WHERE key = ?1", {}};
    SavingStatement removeAll{"DELETE FROM settings", {}};
};

Failure failureOf(sqlite3* db, int code);
Failure badContent(std::string what);
std::optional<Failure> prepare(sqlite3* db, const char* sql, Statement& out);
// Runs a prepared statement to completion, ignoring any rows, and leaves it ready to reuse.
std::optional<Failure> runToEnd(sqlite3* db, sqlite3_stmt* statement);
// Checks and statements both ways of opening use (SettingsStoreOpen.cpp).
std::optional<Failure> runOnce(sqlite3* db, const char* sql);
std::optional<Failure> readInteger(sqlite3* db, const char* sql, std::int64_t& out);
std::optional<Failure> checkTable(sqlite3* db);
Failure newerLayout(std::int64_t version, std::string_view why);
// Below our layout only a fresh file is ours: layout 0 with no tables at all.
std::optional<Failure> checkFreshFile(sqlite3* db, std::int64_t version);
std::optional<Failure> checkHeader(const std::filesystem::path& file);

// What a read without writing found (SettingsStoreReadOnly.cpp).
struct ReadResult {
    Values values;
    std::int64_t version = 0;
    // Read from the file alone, without its journal: its latest commits may be missing.
    bool withoutJournal = false;
};
std::optional<Failure> readWithoutWriting(const std::filesystem::path& file, int lockWaitMs,
                                          ReadResult& out);

// A newer layout may hold rows of types this version does not know; those are skipped, where
// in our own layout they mean the file is damaged.
std::optional<Failure> loadAll(sqlite3* db, Values& out, bool skipUnknownRows = false);

}  // namespace settings_detail

struct SettingsStore::Impl {
    using Value = settings_detail::Value;
    using Values = settings_detail::Values;
    using Failure = settings_detail::Failure;
    using Connection = settings_detail::Connection;
    using SavingStatement = settings_detail::SavingStatement;

    explicit Impl(Log& log) : log(log) {}

    Log& log;
    std::filesystem::path file;
    SettingsStore::Access access = SettingsStore::Access::ReadWrite;
    std::chrono::milliseconds lockWait = SettingsStore::kDefaultLockWait;
    std::chrono::milliseconds retryInterval = SettingsStore::kDefaultRetryInterval;
    std::optional<Connection> conn;
    bool missingReadOnly = false;  // a read-only open of a file that is not there yet
    bool readFromFile = false;     // the values were read without a connection kept for saving
    // Written by a newer version of the game: its values are read, and it is never written.
    bool newerLayout = false;
    std::string problem;
    std::chrono::steady_clock::time_point lastAttempt{};
    Values values;
    std::set<std::string, std::less<>> dirty;  // written or deleted since the last commit
    bool clearAll = false;                     // deleteAll() since the last commit
    bool saveFailing = false;                  // report a run of failed saves once
    bool held = false;                         // holdCommits() until releaseCommits()
    int heldSaves = 0;                         // save() calls since the hold began
    std::uint64_t commits = 0;

    template <typename T>
    const T* find(std::string_view key) const {
        auto it = values.find(key);
        return it != values.end() ? std::get_if<T>(&it->second) : nullptr;
    }

    void set(std::string_view key, Value value) {
        values.insert_or_assign(std::string(key), std::move(value));
        dirty.emplace(key);
    }

    // Opening and recovery (SettingsStoreOpen.cpp).
    void adopt(Values loaded);
    void unusable(const std::string& why, bool valuesRead = false);
    std::optional<Failure> readValues(int lockWaitMs);
    void keepNewerLayout(std::int64_t layout, bool valuesRead);
    bool openReadOnlyFile();
    bool keepOnlyReading(const Failure& failure, int lockWaitMs);
    bool readInstead(const Failure& failure, bool existed, int lockWaitMs);
    bool replaceBadFile(const Failure& failure, Connection& opened, Values& loaded, int lockWaitMs);
    bool tryOpen(int lockWaitMs);

    // The commit queue (SettingsStore.cpp).
    std::optional<Failure> bindAndRun(SavingStatement& saving, const std::string& key,
                                      const Value* value);
    std::optional<Failure> writePending();
    std::optional<Failure> commitPending();
};

}  // namespace cr
