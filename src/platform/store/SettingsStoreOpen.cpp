// Opening the settings file: its layout is checked or created, its rows loaded, and only a
// file whose content is bad is moved aside; every other failure leaves it where it is.
#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/SettingsStoreDetail.h"

namespace cr {

using namespace settings_detail;

namespace {

namespace fs = std::filesystem;

// Bumped whenever the table layout changes, so an older game can tell it cannot read the file.
constexpr std::int64_t kSchemaVersion = 1;
// Another process (the settings tool) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 1000;

std::optional<Failure> runOnce(sqlite3* db, const char* sql) {
    Statement statement;
    if (auto failure = prepare(db, sql, statement)) {
        return failure;
    }
    return runToEnd(db, statement.get());
}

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

Failure newerLayout(std::int64_t version, std::string_view why) {
    Failure failure{"it was written by a newer version of the game (layout " +
                        std::to_string(version) + ")" + std::string(why),
                    false};
    failure.newerLayout = version;
    return failure;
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
    if (auto failure = runOnce(db, "BEGIN IMMEDIATE")) {
        return failure;
    }
    auto inside = [db]() -> std::optional<Failure> {
        std::int64_t version = 0;
        if (auto failure = readInteger(db, "PRAGMA user_version", version)) {
            return failure;
        }
        if (version == kSchemaVersion) {
            return checkTable(db);
        }
        if (version > kSchemaVersion) {
            return newerLayout(version, "");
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
// A newer layout is read as far as it keeps our table.
std::optional<Failure> checkSchemaReadOnly(sqlite3* db, bool& hasTable, std::int64_t& version) {
    if (auto failure = readInteger(db, "PRAGMA user_version", version)) {
        return failure;
    }
    if (version == kSchemaVersion) {
        hasTable = true;
        return checkTable(db);
    }
    if (version > kSchemaVersion) {
        hasTable = true;
        if (checkTable(db)) {
            return newerLayout(version, " and has no settings table this version can read");
        }
        return std::nullopt;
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

std::optional<Failure> openReadOnly(const fs::path& file, Connection& conn, Values& out,
                                    int lockWaitMs, std::int64_t& version) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    conn.db.reset(raw);
    if (rc != SQLITE_OK) {
        return failureOf(raw, rc);
    }
    sqlite3* db = conn.db.get();
    sqlite3_busy_timeout(db, lockWaitMs);
    bool hasTable = false;
    if (auto failure = checkSchemaReadOnly(db, hasTable, version)) {
        return failure;
    }
    return hasTable ? loadAll(db, out, version > kSchemaVersion) : std::nullopt;
}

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
        if (at == at.parent_path()) {
            break;
        }
    }
    return true;
}

// SQLite would already act on a foreign file's -wal and -shm while finding out it is not a
// database, so that case is caught from the header before SQLite sees the file.
std::optional<Failure> checkHeader(const fs::path& file) {
    static constexpr std::string_view kMagic("SQLite format 3\0", 16);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"),
                                                       &std::fclose);
    if (!in) {
        return std::nullopt;  // missing, or left for SQLite to report
    }
    char header[16] = {};
    const std::size_t size = std::fread(header, 1, sizeof header, in.get());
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
    for (int n = 2; fs::exists(fs::symlink_status(target, ec)); ++n) {
        target = withSuffix(base, "-" + std::to_string(n));
    }
    fs::rename(file, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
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

}  // namespace

// Pending changes go on top of what was loaded so nothing written earlier is lost.
void SettingsStore::Impl::adopt(Values loaded) {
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
void SettingsStore::Impl::unusable(const std::string& why) {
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

// Reads the values without changing the file; on success they are the store's.
std::optional<Failure> SettingsStore::Impl::readValues(int lockWaitMs) {
    Connection opened;
    Values loaded;
    std::int64_t version = 0;
    auto failure = checkHeader(file);
    if (!failure) {
        failure = openReadOnly(file, opened, loaded, lockWaitMs, version);
    }
    if (failure) {
        if (failure->newerLayout != 0) {
            keepNewerLayout(failure->newerLayout, false);
        }
        return failure;
    }
    if (version > kSchemaVersion) {
        keepNewerLayout(version, true);
    }
    readFromFile = true;
    adopt(std::move(loaded));
    return std::nullopt;
}

// Said once: the file is a newer game's, and this version never writes it.
void SettingsStore::Impl::keepNewerLayout(std::int64_t layout, bool valuesRead) {
    const std::string written =
        "written by a newer version of the game (layout " + std::to_string(layout) + ")";
    problem = "it was " + written + (valuesRead ? " and is only read" : " and cannot be read");
    if (newerLayout) {
        return;
    }
    newerLayout = true;
    std::string line = "settings file " + file.string() + " was " + written + ": ";
    line += valuesRead ? "its values are read and the file is never changed"
                       : "this version cannot read its values and the file is never changed";
    if (access == SettingsStore::Access::ReadWrite) {
        line += valuesRead ? "; this run's changes are not saved"
                           : "; the game starts from defaults and its changes are not saved";
    }
    log.warning(line);
}

bool SettingsStore::Impl::openReadOnlyFile() {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file, ec)) && folderUsable(file)) {
        missingReadOnly = true;
        adopt({});
        return true;
    }
    if (auto failure = readValues(static_cast<int>(lockWait.count()))) {
        if (failure->newerLayout == 0) {
            unusable(failure->what);
        }
        return false;
    }
    return true;
}

// One attempt at making the file usable; true when it is open.
bool SettingsStore::Impl::tryOpen(int lockWaitMs) {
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
    const bool existed = fs::exists(fs::symlink_status(file, ec));
    Connection opened;
    Values loaded;
    auto failure = checkHeader(file);
    if (!failure) {
        failure = openConnection(file, opened, loaded, lockWaitMs);
    }
    if (failure && failure->newerLayout != 0) {
        opened = Connection{};
        if (readValues(lockWaitMs)) {
            keepNewerLayout(failure->newerLayout, false);
            return false;
        }
        return true;
    }
    if (failure) {
        opened = Connection{};  // closed before the file is moved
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

void SettingsStore::open(const std::filesystem::path& file, Access access) {
    Impl& s = *impl_;
    if (s.conn) {
        save();
        s.conn.reset();
    }
    s.file = file;
    s.access = access;
    s.missingReadOnly = false;
    s.readFromFile = false;
    s.newerLayout = false;
    s.tryOpen(static_cast<int>(s.lockWait.count()));
}

void SettingsStore::setLockWait(std::chrono::milliseconds wait) {
    impl_->lockWait = wait;
}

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
    return impl_->conn.has_value() || impl_->missingReadOnly || impl_->readFromFile;
}

}  // namespace cr
