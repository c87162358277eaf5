// Opening the settings file: a missing one is made whole and put in place, its layout is
// checked, its rows loaded, and only a file whose content is bad is moved aside; every other
// failure leaves it where it is, and a file that cannot be written is read instead.
#include "platform/store/SettingsStore.h"

#include <errno.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/SettingsStoreDetail.h"

namespace cr {

namespace settings_detail {

namespace fs = std::filesystem;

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

std::optional<Failure> checkFreshFile(sqlite3* db, std::int64_t version) {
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

// SQLite would already act on a foreign file's -wal and -shm while finding out it is not a
// database, so that case is caught from the header before SQLite sees the file. Beside a
// journal the header may be half-written: SQLite rolls the journal back before it means anything.
std::optional<Failure> checkHeader(const fs::path& file) {
    static constexpr std::string_view kMagic("SQLite format 3\0", 16);
    std::error_code ec;
    if (fs::file_size(file.string() + "-journal", ec) > 0 && !ec) {
        return std::nullopt;
    }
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

}  // namespace settings_detail

using namespace settings_detail;

namespace {

namespace fs = std::filesystem;

// Another process (the settings tool) may hold the write lock for a moment.
constexpr int kBusyTimeoutMs = 1000;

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
        if (auto failure = checkFreshFile(db, version)) {
            return failure;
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

std::optional<Failure> openConnection(const fs::path& file, Connection& conn, Values& out,
                                      int lockWaitMs) {
    sqlite3* raw = nullptr;
    // Never created here: a new file is made whole first (createWhole).
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    conn.db.reset(raw);  // a handle is returned even on failure and must be closed
    if (rc != SQLITE_OK) {
        return failureOf(raw, rc);
    }
    sqlite3* db = conn.db.get();
    // SQLite quietly opens a file it may not write read-only, and such a connection would fail
    // every save even once the file can be written again.
    if (sqlite3_db_readonly(db, "main") == 1) {
        Failure failure{"the file may not be written", false};
        failure.code = SQLITE_READONLY;
        return failure;
    }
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

Failure systemFailure(std::string_view what, int error) {
    return {std::string(what) + ": " + std::generic_category().message(error), false};
}

bool syncPath(const fs::path& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// Puts the finished file in place unless one is already there (another copy of the game made
// it first, and that one is kept). A folder without hard links takes a rename.
std::optional<Failure> linkIntoPlace(const fs::path& from, const fs::path& to) {
    if (::link(from.c_str(), to.c_str()) == 0 || errno == EEXIST) {
        return std::nullopt;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != ENOSYS) {
        return systemFailure("cannot put the new file in place", errno);
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        return std::nullopt;
    }
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return systemFailure("cannot put the new file in place", errno);
    }
    return std::nullopt;
}

// A new file is made whole under a name of its own in the same folder, synced, and only then
// put in place, so a kill leaves no file or a whole one, never a half-made one with a hot
// journal. A kill before that leaves the unfinished settings.db.new-* file, which nothing reads.
std::optional<Failure> createWhole(const fs::path& file) {
    // Made with the mode SQLite gives the files it creates, under the user's umask.
    std::random_device entropy;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        char name[16];
        std::snprintf(name, sizeof name, ".new-%08x", static_cast<unsigned>(entropy()));
        temp = file.string() + name;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return systemFailure("cannot create a file in its folder", errno);
    }
    ::close(fd);
    struct Remover {
        const std::string& temp;
        ~Remover() {
            for (std::string_view tail : {"", "-journal", "-wal", "-shm"}) {
                ::unlink((temp + std::string(tail)).c_str());
            }
        }
    } remover{temp};
    {
        Connection conn;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(temp.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        conn.db.reset(raw);
        if (rc != SQLITE_OK) {
            return failureOf(raw, rc);
        }
        // No other process knows this file yet: it needs no journal while it is built.
        if (auto failure = runOnce(raw, "PRAGMA journal_mode = OFF")) {
            return failure;
        }
        if (auto failure = checkOrCreateSchema(raw)) {
            return failure;
        }
        if (auto failure = runOnce(raw, "PRAGMA journal_mode = WAL")) {
            return failure;
        }
    }
    if (!syncPath(temp, O_RDONLY)) {
        return systemFailure("cannot sync the new file", errno);
    }
    if (auto failure = linkIntoPlace(temp, file)) {
        return failure;
    }
    // The new name must survive a power cut as well as the content.
    syncPath(file.has_parent_path() ? file.parent_path() : fs::path("."), O_RDONLY | O_DIRECTORY);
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
    for (std::string_view companion : {"-wal", "-shm", "-journal"}) {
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
void SettingsStore::Impl::unusable(const std::string& why, bool valuesRead) {
    problem = why;
    if (saveFailing) {
        return;
    }
    saveFailing = true;
    if (access == SettingsStore::Access::ReadOnly) {
        log.error("cannot read settings file " + file.string() + ": " + why);
    } else if (valuesRead) {
        log.error("cannot write settings file " + file.string() + ": " + why +
                  "; its values are read, changes are kept in memory and retried");
    } else {
        log.error("cannot use settings file " + file.string() + ": " + why +
                  "; the file is left as it is, changes are kept in memory and retried");
    }
}

// Reads the values without changing the file; on success they are the store's.
std::optional<Failure> SettingsStore::Impl::readValues(int lockWaitMs) {
    ReadResult read;
    if (auto failure = readWithoutWriting(file, lockWaitMs, read)) {
        if (failure->newerLayout != 0) {
            keepNewerLayout(failure->newerLayout, false);
        }
        return failure;
    }
    if (read.withoutJournal) {
        log.warning("settings file " + file.string() +
                    " could not be read with its journal, so it was read alone: its latest "
                    "changes may be missing");
    }
    if (read.version > kSchemaVersion) {
        keepNewerLayout(read.version, true);
    }
    readFromFile = true;
    adopt(std::move(read.values));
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

// A newer game's file is read, never written.
bool SettingsStore::Impl::keepOnlyReading(const Failure& failure, int lockWaitMs) {
    if (readValues(lockWaitMs)) {
        keepNewerLayout(failure.newerLayout, false);
    }
    return false;
}

// A file that cannot be written for a reason other than its content is still read, once; the
// changes wait in memory for the file to take them.
bool SettingsStore::Impl::readInstead(const Failure& failure, bool existed, int lockWaitMs) {
    if (existed && !readFromFile) {
        // A lock was waited for already.
        const bool busy = (failure.code & 0xff) == SQLITE_BUSY;
        readValues(busy ? 0 : lockWaitMs);
    }
    if (!newerLayout) {
        unusable(failure.what, readFromFile);
    }
    return false;
}

// Moves a file with bad content aside and puts a new one in its place.
bool SettingsStore::Impl::replaceBadFile(const Failure& failure, Connection& opened, Values& loaded,
                                         int lockWaitMs) {
    std::string moveError;
    auto movedTo = moveAside(file, moveError);
    if (!movedTo) {
        unusable("it is unreadable (" + failure.what + ") and could not be moved aside (" +
                 moveError + ")");
        return false;
    }
    log.warning("settings file " + file.string() + " is unreadable (" + failure.what +
                "); moved it to " + movedTo->string() + " and starting from defaults");
    loaded.clear();
    auto fresh = createWhole(file);
    if (!fresh) {
        fresh = openConnection(file, opened, loaded, lockWaitMs);
    }
    if (fresh) {
        opened = Connection{};
        unusable("cannot create a fresh file (" + fresh->what + ")");
        return false;
    }
    return true;
}

// One attempt at making the file usable; true when it can be written.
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
    if (!existed) {
        if (auto failure = createWhole(file)) {
            unusable(failure->what);
            return false;
        }
    }
    Connection opened;
    Values loaded;
    auto failure = checkHeader(file);
    if (!failure) {
        failure = openConnection(file, opened, loaded, lockWaitMs);
    }
    if (failure) {
        opened = Connection{};  // closed before the file is read again or moved
        if (failure->newerLayout != 0) {
            return keepOnlyReading(*failure, lockWaitMs);
        }
        if (!existed || !failure->fileAtFault) {
            return readInstead(*failure, existed, lockWaitMs);
        }
        if (!replaceBadFile(*failure, opened, loaded, lockWaitMs)) {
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
