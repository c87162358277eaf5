// Reading the settings file without changing it. SQLite must first roll back a journal a
// killed commit left, or rebuild the index of a write-ahead log, and a reader may not do that
// in place when the file is its own hot journal's, its folder is read-only or the disk is full.
// Then a private copy of the file and its journal is recovered and read instead, which gives
// exactly what was committed; when no copy can be made, the file is read alone.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/store/SettingsStoreDetail.h"

namespace cr::settings_detail {

namespace {

namespace fs = std::filesystem;

// The read-only twin of opening's layout check: a fresh file without the table reads as
// empty, and a newer layout is read as far as it keeps our table.
std::optional<Failure> checkLayout(sqlite3* db, bool& hasTable, std::int64_t& version) {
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
    if (auto failure = checkFreshFile(db, version)) {
        return failure;
    }
    hasTable = false;
    return std::nullopt;
}

std::optional<Failure> readDatabase(const std::string& name, int flags, int lockWaitMs,
                                    ReadResult& out) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    Database db(raw);  // a handle is returned even on failure and must be closed
    if (rc != SQLITE_OK) {
        return failureOf(raw, rc);
    }
    sqlite3_busy_timeout(raw, lockWaitMs);
    bool hasTable = false;
    out.version = 0;
    if (auto failure = checkLayout(raw, hasTable, out.version)) {
        return failure;
    }
    return hasTable ? loadAll(raw, out.values, out.version > kSchemaVersion) : std::nullopt;
}

// A lock or a lack of memory passes; recovering elsewhere would not help.
bool worthRecoveringElsewhere(const Failure& failure) {
    const int primary = failure.code & 0xff;
    return !failure.fileAtFault && failure.newerLayout == 0 && failure.code != SQLITE_OK &&
           primary != SQLITE_BUSY && primary != SQLITE_LOCKED && primary != SQLITE_NOMEM;
}

class PrivateFolder {
public:
    PrivateFolder() {
        std::error_code ec;
        std::string pattern =
            (fs::temp_directory_path(ec) / "checkpoint-rush-read-XXXXXX").string();
        if (!ec && mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~PrivateFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            fs::remove_all(path_, ignored);
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Empty when no copy could be made; the journal and log keep the names SQLite looks for.
std::optional<Failure> readRecoveredCopy(const fs::path& file, ReadResult& out, bool& copied) {
    copied = false;
    PrivateFolder folder;
    if (folder.path().empty()) {
        return std::nullopt;
    }
    const fs::path copy = folder.path() / "settings.db";
    std::error_code ec;
    fs::copy_file(file, copy, ec);
    for (std::string_view companion : {"-journal", "-wal"}) {
        const fs::path from = file.string() + std::string(companion);
        if (!ec && fs::exists(from, ec)) {
            fs::copy_file(from, copy.string() + std::string(companion), ec);
        }
    }
    if (ec) {
        return std::nullopt;
    }
    copied = true;
    return readDatabase(copy.string(), SQLITE_OPEN_READWRITE, 0, out);
}

// The path as a URI, every byte that could mean something else escaped.
std::string fileUri(const fs::path& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::error_code ec;
    const fs::path whole = fs::absolute(file, ec);
    std::string uri = "file:";
    for (unsigned char c : (ec ? file : whole).string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        }
    }
    return uri + "?immutable=1";
}

}  // namespace

std::optional<Failure> readWithoutWriting(const fs::path& file, int lockWaitMs, ReadResult& out) {
    out = ReadResult{};
    if (auto failure = checkHeader(file)) {
        return failure;
    }
    auto failure = readDatabase(file.string(), SQLITE_OPEN_READONLY, lockWaitMs, out);
    if (!failure || !worthRecoveringElsewhere(*failure)) {
        return failure;
    }
    ReadResult again;
    bool copied = false;
    auto second = readRecoveredCopy(file, again, copied);
    if (!copied || (second && worthRecoveringElsewhere(*second))) {
        again = ReadResult{};
        second = readDatabase(fileUri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, 0, again);
        again.withoutJournal = true;
    }
    if (!second) {
        out = std::move(again);
        return std::nullopt;
    }
    // What the content is beats why the first way failed; otherwise that first reason stands.
    return second->fileAtFault || second->newerLayout != 0 ? second : failure;
}

}  // namespace cr::settings_detail
