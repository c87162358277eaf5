/*
 * Keeps typed settings in memory and mirrors them to one SQLite table. Reads are answered from the
 * map; setters and deletes change the map and note what is pending, and save() writes the pending
 * part in one transaction. Opening loads the table and lays pending changes on top, so the store
 * works before a file is open and after one fails. A file whose content is bad is moved aside and
 * replaced, while a locked or unreachable one is left alone and tried again by later saves.
 */
#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <variant>

#include "platform/core/Log.h"

namespace cr {

namespace {

namespace fs = std::filesystem;

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value, std::less<>>;

// Bumped whenever the table layout changes, so an older game can tell it cannot read the file.
constexpr std::int64_t kSchemaVersion = 1;
// Another process (the settings tool) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 1000;

// Stored in the type column; never renumber.
constexpr std::int64_t kIntCode = 0;
constexpr std::int64_t kFloatCode = 1;
constexpr std::int64_t kTextCode = 2;

struct StatementCloser {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementCloser>;

struct DatabaseCloser {
    // The v2 form accepts a handle that still has live statements and puts off the real close
    // until they are finalized.
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, DatabaseCloser>;

struct Failure {
    std::string what;
    // True only when the content itself is bad. Locks, full disks, I/O errors, missing
    // permissions or file handles say nothing about the content: such a file stays put.
    bool fileAtFault;
};

// SQLite puts the primary code in the low byte and details above it: SQLITE_CORRUPT_VTAB is 267,
// and 267 & 0xff is 11, which is SQLITE_CORRUPT. Without the mask such detailed codes would not
// count as damage.
bool isContentFault(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Must run before the next call on the same handle, since sqlite3_errmsg describes the latest one.
// The handle is null when SQLite could not even allocate it, and then the text comes from the code
// alone.
Failure failureOf(sqlite3* db, int code) {
    std::string what = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if ((code & 0xff) == SQLITE_BUSY) {
        what += " (the settings tool or another copy of the game holds it)";
    }
    return {std::move(what), isContentFault(code)};
}

Failure badContent(std::string what) {
    return {std::move(what), true};
}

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

// On an error SQLite sets raw to null, so out ends up empty and any statement it held before is
// finalized.
std::optional<Failure> prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) {
        return failureOf(db, rc);
    }
    return std::nullopt;
}

// Runs a prepared statement to completion, ignoring any rows, and leaves it ready to reuse.
std::optional<Failure> runToEnd(sqlite3* db, sqlite3_stmt* statement) {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
    }
    // The message is taken before the reset below, which is itself a call on the handle and could
    // change it.
    std::optional<Failure> failure;
    if (rc != SQLITE_DONE) {
        failure = failureOf(db, rc);
    }
    sqlite3_reset(statement);
    // A reset keeps the bound values, so they are dropped here; otherwise the next run could
    // inherit a parameter it did not bind.
    sqlite3_clear_bindings(statement);
    return failure;
}

std::optional<Failure> runOnce(sqlite3* db, const char* sql) {
    Statement statement;
    if (auto failure = prepare(db, sql, statement)) {
        return failure;
    }
    return runToEnd(db, statement.get());
}

// Expects a query that yields a row and reads its first column. A query without rows counts as a
// failure too, and out is then unchanged.
std::optional<Failure> readInteger(sqlite3* db, const char* sql, std::int64_t& out) {
    Statement statement;
    if (auto failure = prepare(db, sql, statement)) {
        return failure;
    }
    int rc = sqlite3_step(statement.get());
    if (rc != SQLITE_ROW) {
        return failureOf(db, rc);
    }
    out = sqlite3_column_int64(statement.get(), 0);
    return std::nullopt;
}

// A file claiming our layout without our table is damaged, not a lock or disk problem.
std::optional<Failure> checkTable(sqlite3* db) {
    std::int64_t tables = 0;
    if (auto failure = readInteger(
            db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'settings'",
            tables)) {
        return failure;
    }
    return tables == 1 ? std::nullopt : std::optional(badContent("its settings table is missing"));
}

// Inside one write transaction so two processes starting at once agree on the layout.
std::optional<Failure> checkOrCreateSchema(sqlite3* db) {
    // IMMEDIATE takes the write lock before the version is read. A second process waits here, then
    // finds version 1 and checks the table instead of trying to create it as well.
    if (auto failure = runOnce(db, "BEGIN IMMEDIATE")) {
        return failure;
    }
    // A lambda so that each early return inside lands on the single rollback below.
    auto inside = [db]() -> std::optional<Failure> {
        std::int64_t version = 0;
        if (auto failure = readInteger(db, "PRAGMA user_version", version)) {
            return failure;
        }
        if (version == kSchemaVersion) {
            return checkTable(db);
        }
        if (version != 0) {
            return badContent("unknown layout version " + std::to_string(version));
        }
        // Version 0 is what a new database reports, but also what another program's database
        // reports if it never set one. Only a file with no objects at all is taken as new.
        std::int64_t objects = 0;
        if (auto failure = readInteger(db, "SELECT count(*) FROM sqlite_master", objects)) {
            return failure;
        }
        if (objects != 0) {
            return badContent("it holds tables of some other layout");
        }
        // The value column has no declared type so each value keeps the storage class it
        // was written with.
        if (auto failure = runOnce(db,
                                   "CREATE TABLE settings("
                                   "key TEXT PRIMARY KEY NOT NULL, "
                                   "type INTEGER NOT NULL, "
                                   "value)")) {
            return failure;
        }
        static_assert(kSchemaVersion == 1, "update the user_version below");
        return runOnce(db, "PRAGMA user_version = 1");
    };
    if (auto failure = inside()) {
        runOnce(db, "ROLLBACK");
        return failure;
    }
    return runOnce(db, "COMMIT");
}

// The read-only twin of checkOrCreateSchema: a fresh file without the table reads as empty.
std::optional<Failure> checkSchemaReadOnly(sqlite3* db, bool& hasTable) {
    std::int64_t version = 0;
    if (auto failure = readInteger(db, "PRAGMA user_version", version)) {
        return failure;
    }
    if (version == kSchemaVersion) {
        hasTable = true;
        return checkTable(db);
    }
    if (version != 0) {
        return badContent("unknown layout version " + std::to_string(version));
    }
    std::int64_t objects = 0;
    if (auto failure = readInteger(db, "SELECT count(*) FROM sqlite_master", objects)) {
        return failure;
    }
    if (objects != 0) {
        return badContent("it holds tables of some other layout");
    }
    hasTable = false;
    return std::nullopt;
}

// Prepares on first use and keeps the statement for the life of the connection. If preparing fails
// the statement stays empty, so the next call tries again.
std::optional<Failure> ready(sqlite3* db, SavingStatement& statement) {
    if (statement.prepared) {
        return std::nullopt;
    }
    return prepare(db, statement.sql, statement.prepared);
}

std::optional<Failure> runToEnd(sqlite3* db, SavingStatement& statement) {
    if (auto failure = ready(db, statement)) {
        return failure;
    }
    return runToEnd(db, statement.prepared.get());
}

// The text is fetched before its size, because fetching may convert the value and change the byte
// count. Using the size keeps any zero bytes inside the text; an SQL NULL becomes an empty string.
std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    int size = sqlite3_column_bytes(statement, column);
    return bytes != nullptr ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

// The type code and the storage class must agree, and an integer must fit int. A row with type 0
// and the value 3000000000 is an INTEGER but exceeds the int maximum of 2147483647, so it gives
// nullopt, which loadAll reports as bad content.
std::optional<Value> rowValue(sqlite3_stmt* statement) {
    std::int64_t type = sqlite3_column_int64(statement, 1);
    int storage = sqlite3_column_type(statement, 2);
    if (type == kIntCode && storage == SQLITE_INTEGER) {
        std::int64_t value = sqlite3_column_int64(statement, 2);
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            return Value(static_cast<int>(value));
        }
    } else if (type == kFloatCode && storage == SQLITE_FLOAT) {
        return Value(static_cast<float>(sqlite3_column_double(statement, 2)));
    } else if (type == kFloatCode && storage == SQLITE_NULL) {
        // SQLite stores a NaN as NULL.
        return Value(std::numeric_limits<float>::quiet_NaN());
    } else if (type == kTextCode && storage == SQLITE_TEXT) {
        return Value(columnText(statement, 2));
    }
    return std::nullopt;
}

// One bad row rejects the whole file. Rows read before it are already in out, so the caller must
// not use out after a failure.
std::optional<Failure> loadAll(sqlite3* db, Values& out) {
    Statement statement;
    if (auto failure = prepare(db, "SELECT key, type, value FROM settings", statement)) {
        return failure;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
        std::string key = columnText(statement.get(), 0);
        auto value = rowValue(statement.get());
        if (!value) {
            return badContent("key '" + key + "' holds a value that does not match its type");
        }
        out.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE) {
        return failureOf(db, rc);
    }
    return std::nullopt;
}

// Opens without the CREATE flag and leaves the journal mode as it is. A file with no table yet
// succeeds and leaves out untouched.
std::optional<Failure> openReadOnly(const fs::path& file, Connection& conn, Values& out,
                                    int lockWaitMs) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    conn.db.reset(raw);
    if (rc != SQLITE_OK) {
        return failureOf(raw, rc);
    }
    sqlite3* db = conn.db.get();
    sqlite3_busy_timeout(db, lockWaitMs);
    bool hasTable = false;
    if (auto failure = checkSchemaReadOnly(db, hasTable)) {
        return failure;
    }
    return hasTable ? loadAll(db, out) : std::nullopt;
}

// On success the layout is checked, the rows are in out and the connection has its long-term
// settings. With lockWaitMs at 0 a locked file fails at once instead of blocking the caller.
std::optional<Failure> openConnection(const fs::path& file, Connection& conn, Values& out,
                                      int lockWaitMs) {
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    conn.db.reset(raw);  // a handle is returned even on failure and must be closed
    if (rc != SQLITE_OK) {
        return failureOf(raw, rc);
    }
    sqlite3* db = conn.db.get();
    // Waits for the tool or a second copy of the game at start, then only briefly per save.
    sqlite3_busy_timeout(db, lockWaitMs);
    // FULL makes each commit durable across a power cut, not just a process crash.
    if (auto failure = runOnce(db, "PRAGMA synchronous = FULL")) {
        return failure;
    }
    if (auto failure = checkOrCreateSchema(db)) {
        return failure;
    }
    if (auto failure = loadAll(db, out)) {
        return failure;
    }
    // Switched last: the switch rewrites the file header, and a file we reject must be moved
    // aside exactly as we found it.
    if (auto failure = runOnce(db, "PRAGMA journal_mode = WAL")) {
        return failure;
    }
    // Replaces the opening wait, which may be 0 for a retry made from save().
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return std::nullopt;
}

// A missing file in a folder that could be made is simply empty; a path through a file is not.
bool folderUsable(const fs::path& file) {
    std::error_code ec;
    for (fs::path at = file.parent_path(); !at.empty(); at = at.parent_path()) {
        auto status = fs::status(at, ec);
        if (fs::exists(status)) {
            return fs::is_directory(status);
        }
        // The root is its own parent, so without this check the loop would not end there.
        if (at == at.parent_path()) {
            break;
        }
    }
    return true;
}

// SQLite would already act on a foreign file's -wal and -shm while finding out it is not a
// database, so that case is caught from the header before SQLite sees the file.
std::optional<Failure> checkHeader(const fs::path& file) {
    // The explicit length of 16 takes in the closing zero byte, which is part of the header; a
    // view made from the literal alone would stop at 15 characters.
    static constexpr std::string_view kMagic("SQLite format 3\0", 16);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                       &std::fclose);
    if (!in) {
        return std::nullopt;  // missing, or left for SQLite to report
    }
    char header[16] = {};
    const std::size_t size = std::fread(header, 1, sizeof header, in.get());
    // The view covers just the bytes read, so a file of 5 bytes can never equal the 16-byte magic
    // and counts as bad content. A failed read also gives size 0 and is left for SQLite to report.
    if (size == 0 || std::string_view(header, size) == kMagic) {
        return std::nullopt;  // an empty file is a valid new database
    }
    return badContent("file is not a database");
}

std::string utcTimestamp() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

// Appends to the file name itself, where operator/ would add a new path component.
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// Moves the file and its journal companions aside under one new name; an earlier copy from
// the same second is never overwritten.
std::optional<fs::path> moveAside(const fs::path& file, std::string& error) {
    const fs::path base = withSuffix(file, ".corrupt-" + utcTimestamp());
    fs::path target = base;
    std::error_code ec;
    // Tries the plain name, then the same name with -2, -3 and so on. symlink_status does not
    // follow links, so a dangling link also counts as taken.
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = withSuffix(base, "-" + std::to_string(n));
    }
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    // SQLite finds these files by adding the suffix to the database name, so they take the new
    // name too. Left behind, they would sit beside the fresh database created under the old name.
    for (std::string_view companion : {"-wal", "-shm"}) {
        fs::path from = withSuffix(file, companion);
        if (fs::exists(fs::symlink_status(from, ec))) {
            fs::rename(from, withSuffix(target, companion), ec);
            if (ec) {
                error = "moved the file to " + target.string() + " but not its " +
                        std::string(companion) + " file: " + ec.message();
                return std::nullopt;
            }
        }
    }
    return target;
}

// Gives the shortest text that reads back as the same float: 0.1f becomes 0.1, where
// std::to_string would give 0.100000. to_chars writes no terminator, so the length comes from
// result.ptr.
std::string floatText(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

SettingsStore::Entry entryOf(const std::string& key, const Value& value) {
    using Type = SettingsStore::Entry::Type;
    if (const int* i = std::get_if<int>(&value)) {
        return {key, Type::Int, std::to_string(*i)};
    }
    if (const float* f = std::get_if<float>(&value)) {
        return {key, Type::Float, floatText(*f)};
    }
    return {key, Type::Text, std::get<std::string>(value)};
}

}  // namespace

// The state behind the store. conn is empty while no file is in use, yet values, dirty and
// clearAll go on working, so callers need not care whether the file could be opened.
struct SettingsStore::Impl {
    explicit Impl(Log& log) : log(log) {}

    Log& log;
    fs::path file;
    SettingsStore::Access access = SettingsStore::Access::ReadWrite;
    std::chrono::milliseconds lockWait = SettingsStore::kDefaultLockWait;
    std::chrono::milliseconds retryInterval = SettingsStore::kDefaultRetryInterval;
    std::optional<Connection> conn;
    bool missingReadOnly = false;  // a read-only open of a file that is not there yet
    std::string problem;
    // When tryOpen last began; save() measures the retry interval from here.
    std::chrono::steady_clock::time_point lastAttempt{};
    // What every getter sees. A key listed in dirty but absent here is a pending delete.
    Values values;
    std::set<std::string, std::less<>> dirty;  // written or deleted since the last commit
    bool clearAll = false;                     // deleteAll() since the last commit
    bool saveFailing = false;                  // report a run of failed saves once
    std::uint64_t commits = 0;

    // A key stored under another type gives null just as a missing key does, so a float read
    // through getInt() yields the default.
    template <typename T>
    const T* find(std::string_view key) const {
        auto it = values.find(key);
        return it != values.end() ? std::get_if<T>(&it->second) : nullptr;
    }

    // Marks the key even when the value is the same as before, so the next save still writes it.
    void set(std::string_view key, Value value) {
        values.insert_or_assign(std::string(key), std::move(value));
        dirty.emplace(key);
    }

    // Pending changes go on top of what was loaded so nothing written earlier is lost.
    void adopt(Values loaded) {
        if (clearAll) {
            loaded.clear();
        }
        for (const auto& key : dirty) {
            if (auto it = values.find(key); it != values.end()) {
                loaded.insert_or_assign(key, it->second);
            } else {
                loaded.erase(key);
            }
        }
        values = std::move(loaded);
    }

    // Reported once for a run of failures; later attempts stay quiet until one succeeds.
    void unusable(const std::string& why) {
        problem = why;
        if (saveFailing) {
            return;
        }
        saveFailing = true;
        if (access == SettingsStore::Access::ReadOnly) {
            log.error("cannot read settings file " + file.string() + ": " + why);
        } else {
            log.error("cannot use settings file " + file.string() + ": " + why +
                      "; the file is left as it is, changes are kept in memory and retried");
        }
    }

    bool openReadOnlyFile() {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(file, ec)) && folderUsable(file)) {
            // isOpen() reports true through this flag although there is no connection, and the
            // settings read as empty.
            missingReadOnly = true;
            adopt({});
            return true;
        }
        Connection opened;
        Values loaded;
        auto failure = checkHeader(file);
        if (!failure) {
            failure = openReadOnly(file, opened, loaded, static_cast<int>(lockWait.count()));
        }
        if (failure) {
            unusable(failure->what);
            return false;
        }
        conn = std::move(opened);
        adopt(std::move(loaded));
        return true;
    }

    // One attempt at making the file usable; true when it is open.
    bool tryOpen(int lockWaitMs) {
        lastAttempt = std::chrono::steady_clock::now();
        if (access == SettingsStore::Access::ReadOnly) {
            return openReadOnlyFile();
        }
        std::error_code ec;
        if (file.has_parent_path()) {
            fs::create_directories(file.parent_path(), ec);
            if (ec) {
                unusable("cannot create its folder (" + ec.message() + ")");
                return false;
            }
        }
        // Asked before opening, because SQLite creates a missing file. A file that this attempt
        // created is thus never moved aside as damaged.
        const bool existed = fs::exists(fs::symlink_status(file, ec));
        Connection opened;
        Values loaded;
        auto failure = checkHeader(file);
        if (!failure) {
            failure = openConnection(file, opened, loaded, lockWaitMs);
        }
        if (failure) {
            opened = Connection{};  // closed before the file is moved
            // Only an existing file with bad content goes on to be replaced. A busy lock or a full
            // disk ends the attempt here, with the file and the pending changes untouched.
            if (!existed || !failure->fileAtFault) {
                unusable(failure->what);
                return false;
            }
            std::string moveError;
            auto movedTo = moveAside(file, moveError);
            if (!movedTo) {
                unusable("it is unreadable (" + failure->what + ") and could not be moved aside (" +
                         moveError + ")");
                return false;
            }
            log.warning("settings file " + file.string() + " is unreadable (" + failure->what +
                        "); moved it to " + movedTo->string() + " and starting from defaults");
            // The failed read may have stored some rows before it met the bad one, and those must
            // not leak into the fresh file.
            loaded.clear();
            if (auto fresh = openConnection(file, opened, loaded, lockWaitMs)) {
                opened = Connection{};
                unusable("cannot create a fresh file (" + fresh->what + ")");
                return false;
            }
        }
        conn = std::move(opened);
        adopt(std::move(loaded));
        if (saveFailing) {
            log.info("settings file " + file.string() + " is in use again");
            saveFailing = false;
        }
        problem.clear();
        return true;
    }

    // A null value means a delete, which has the key as its single parameter. For an upsert the
    // type code and value are bound as a pair that rowValue accepts on the next load; a float
    // widens to double exactly, so it comes back unchanged.
    std::optional<Failure> bindAndRun(SavingStatement& saving, const std::string& key,
                                      const Value* value) {
        sqlite3* db = conn->db.get();
        if (auto failure = ready(db, saving)) {
            return failure;
        }
        sqlite3_stmt* statement = saving.prepared.get();
        sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        if (value != nullptr) {
            if (const int* i = std::get_if<int>(value)) {
                sqlite3_bind_int64(statement, 2, kIntCode);
                sqlite3_bind_int(statement, 3, *i);
            } else if (const float* f = std::get_if<float>(value)) {
                sqlite3_bind_int64(statement, 2, kFloatCode);
                sqlite3_bind_double(statement, 3, *f);
            } else {
                const auto& text = std::get<std::string>(*value);
                sqlite3_bind_int64(statement, 2, kTextCode);
                sqlite3_bind_text64(statement, 3, text.data(), text.size(), SQLITE_TRANSIENT,
                                    SQLITE_UTF8);
            }
        }
        return runToEnd(db, statement);
    }

    std::optional<Failure> writePending() {
        sqlite3* db = conn->db.get();
        // Must come before the per-key writes: after deleteAll() and setInt("a", 5), clearing last
        // would remove the new row as well.
        if (clearAll) {
            if (auto failure = runToEnd(db, conn->removeAll)) {
                return failure;
            }
        }
        for (const auto& key : dirty) {
            auto it = values.find(key);
            auto failure = it != values.end() ? bindAndRun(conn->upsert, key, &it->second)
                                              : bindAndRun(conn->remove, key, nullptr);
            if (failure) {
                return failure;
            }
        }
        return std::nullopt;
    }

    // Writes the pending changes as a unit, so a failure half way leaves the file as it was. The
    // pending marks are left for save() to clear.
    std::optional<Failure> commitPending() {
        sqlite3* db = conn->db.get();
        if (auto failure = runToEnd(db, conn->begin)) {
            return failure;
        }
        auto failure = writePending();
        if (!failure) {
            failure = runToEnd(db, conn->commit);
        }
        // Some errors make SQLite roll back by itself, and then a second ROLLBACK would fail. If
        // the transaction is still open it must end here, or the next BEGIN would be refused. The
        // first failure is the one returned.
        if (failure && !sqlite3_get_autocommit(db)) {
            runToEnd(db, conn->rollback);
        }
        return failure;
    }
};

SettingsStore::SettingsStore(Log& log) : impl_(std::make_unique<Impl>(log)) {}

// A last attempt under the usual rules of save(); changes it cannot write are lost with the
// object. It may log, so the Log must outlive the store.
SettingsStore::~SettingsStore() {
    save();
}

void SettingsStore::open(const std::filesystem::path& file, Access access) {
    Impl& s = *impl_;
    if (s.conn) {
        // Runs while file and access still describe the old file, so its pending changes go there
        // and not to the new one.
        save();
        s.conn.reset();
    }
    s.file = file;
    s.access = access;
    s.missingReadOnly = false;
    // The result is not returned: callers ask isOpen() and problem(). Setters work either way.
    s.tryOpen(static_cast<int>(s.lockWait.count()));
}

// Read when a file is opened, so it has to be set before open() to affect that call.
void SettingsStore::setLockWait(std::chrono::milliseconds wait) {
    impl_->lockWait = wait;
}

// Limits attempts to reopen the file. A commit that fails on an open connection is tried again by
// the very next save().
void SettingsStore::setRetryInterval(std::chrono::milliseconds interval) {
    impl_->retryInterval = interval;
}

const std::string& SettingsStore::problem() const {
    return impl_->problem;
}

const std::filesystem::path& SettingsStore::file() const {
    return impl_->file;
}

bool SettingsStore::isOpen() const {
    return impl_->conn.has_value() || impl_->missingReadOnly;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    const int* value = impl_->find<int>(key);
    return value != nullptr ? *value : defaultValue;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    const float* value = impl_->find<float>(key);
    return value != nullptr ? *value : defaultValue;
}

std::string SettingsStore::getText(std::string_view key, std::string_view defaultValue) const {
    const std::string* value = impl_->find<std::string>(key);
    return value != nullptr ? *value : std::string(defaultValue);
}

// True for a key of any type, so a getter of another type can still return its default for it.
bool SettingsStore::hasKey(std::string_view key) const {
    return impl_->values.contains(key);
}

std::optional<SettingsStore::Entry> SettingsStore::entry(std::string_view key) const {
    auto it = impl_->values.find(key);
    if (it == impl_->values.end()) {
        return std::nullopt;
    }
    return entryOf(it->first, it->second);
}

// Sorted by key, since the map is ordered.
std::vector<SettingsStore::Entry> SettingsStore::entries() const {
    std::vector<Entry> result;
    result.reserve(impl_->values.size());
    for (const auto& [key, value] : impl_->values) {
        result.push_back(entryOf(key, value));
    }
    return result;
}

void SettingsStore::setInt(std::string_view key, int value) {
    impl_->set(key, value);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    impl_->set(key, value);
}

void SettingsStore::setText(std::string_view key, std::string_view value) {
    impl_->set(key, std::string(value));
}

void SettingsStore::deleteKey(std::string_view key) {
    if (auto it = impl_->values.find(key); it != impl_->values.end()) {
        impl_->values.erase(it);
    }
    // Marked even when absent in memory: the file may still hold it (changes made before open).
    impl_->dirty.emplace(key);
}

void SettingsStore::deleteAll() {
    impl_->values.clear();
    // Earlier per-key changes no longer matter once the table is to be emptied. Keys set after
    // this are marked again and written after the clear.
    impl_->dirty.clear();
    impl_->clearAll = true;
}

void SettingsStore::save() {
    Impl& s = *impl_;
    // A read-only store keeps its changes in memory, so isDirty() stays true.
    if (!isDirty() || s.access == Access::ReadOnly) {
        return;
    }
    if (!s.conn) {
        // With an interval of 2000 ms, a save 500 ms after a failed attempt returns without
        // touching the disk, so frequent saves do not hammer an unusable file.
        const bool due = std::chrono::steady_clock::now() - s.lastAttempt >= s.retryInterval;
        // A wait of 0 keeps this save from stalling on a lock. On success the pending changes are
        // already merged over the loaded rows and are committed below.
        if (s.file.empty() || !due || !s.tryOpen(0)) {
            return;
        }
    }
    if (auto failure = s.commitPending()) {
        s.problem = failure->what;
        if (!s.saveFailing) {
            s.log.error("cannot save settings to " + s.file.string() + ": " + failure->what +
                        "; the changes are kept and retried");
            s.saveFailing = true;
        }
        return;
    }
    s.problem.clear();
    if (s.saveFailing) {
        s.log.info("settings saved to " + s.file.string() + " again");
        s.saveFailing = false;
    }
    // Cleared only after the commit succeeded, so a failed save leaves every change marked for the
    // next one.
    s.dirty.clear();
    s.clearAll = false;
    ++s.commits;
}

bool SettingsStore::isDirty() const {
    // clearAll counts by itself, because deleteAll() leaves dirty empty while the file still has
    // rows to remove.
    return !impl_->dirty.empty() || impl_->clearAll;
}

std::uint64_t SettingsStore::commitCount() const {
    return impl_->commits;
}

}  // namespace cr
