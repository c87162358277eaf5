// The statements every part of the store runs, and the commit queue: writes mark keys dirty and
// save() commits them in one transaction.
#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "platform/core/Log.h"
#include "platform/store/SettingsStoreDetail.h"

namespace cr {

namespace settings_detail {

namespace {

// The low byte of an SQLite result is its primary code, the bits above it give detail: 779 (a
// corrupt index) & 0xff is 11, SQLITE_CORRUPT. Masking lets plain and extended codes match alike.
bool isContentFault(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

}  // namespace

// With a handle, the text is that of the latest failed call on it, so call this before anything
// else runs on db. Without one, only the code's general text is available.
Failure failureOf(sqlite3* db, int code) {
    std::string what = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    if ((code & 0xff) == SQLITE_BUSY) {
        what += " (the settings tool or another copy of the game holds it)";
    }
    Failure failure{std::move(what), isContentFault(code)};
    failure.code = code;
    return failure;
}

Failure badContent(std::string what) {
    return {std::move(what), true};
}

std::optional<Failure> prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    // On an error raw is null, so out ends up empty and whatever statement it held before is
    // finalized.
    out.reset(raw);
    if (rc != SQLITE_OK) {
        return failureOf(db, rc);
    }
    return std::nullopt;
}

std::optional<Failure> runToEnd(sqlite3* db, sqlite3_stmt* statement) {
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW) {
        rc = sqlite3_step(statement);
    }
    std::optional<Failure> failure;
    if (rc != SQLITE_DONE) {
        // Taken before the reset below, while the connection's message still describes this step.
        failure = failureOf(db, rc);
    }
    // A statement left mid-run could keep its lock, and old bindings would carry over into the
    // next key's run.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return failure;
}

}  // namespace settings_detail

using namespace settings_detail;

namespace {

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
    return settings_detail::runToEnd(db, statement.prepared.get());
}

}  // namespace

// A null value means the statement takes only the key, as the delete does; otherwise ?2 gets the
// type code and ?3 the value.
std::optional<Failure> SettingsStore::Impl::bindAndRun(SavingStatement& saving,
                                                       const std::string& key, const Value* value) {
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

std::optional<Failure> SettingsStore::Impl::writePending() {
    sqlite3* db = conn->db.get();
    // The wipe must come before the keys: after deleteAll() and setInt("a", 1), the table is
    // emptied and then "a" inserted. The other order would lose "a".
    if (clearAll) {
        if (auto failure = runToEnd(db, conn->removeAll)) {
            return failure;
        }
    }
    for (const auto& key : dirty) {
        auto it = values.find(key);
        // A dirty key with no entry in values was deleted, so its row goes too; deleting a row
        // that isn't there is no error.
        auto failure = it != values.end() ? bindAndRun(conn->upsert, key, &it->second)
                                          : bindAndRun(conn->remove, key, nullptr);
        if (failure) {
            return failure;
        }
    }
    return std::nullopt;
}

std::optional<Failure> SettingsStore::Impl::commitPending() {
    sqlite3* db = conn->db.get();
    // BEGIN IMMEDIATE takes the write lock at once, so a file locked by another process fails
    // here, before any row changes.
    if (auto failure = runToEnd(db, conn->begin)) {
        return failure;
    }
    auto failure = writePending();
    if (!failure) {
        failure = runToEnd(db, conn->commit);
    }
    // SQLite ends the transaction itself on some errors, and a ROLLBACK would then fail.
    // Autocommit is off only while one is still open, as after a COMMIT that found the file busy.
    if (failure && !sqlite3_get_autocommit(db)) {
        runToEnd(db, conn->rollback);
    }
    return failure;
}

SettingsStore::SettingsStore(Log& log) : impl_(std::make_unique<Impl>(log)) {}

SettingsStore::~SettingsStore() {
    // Under a hold, save() would return early and the pending changes would be lost.
    releaseCommits();
    save();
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
    // Keys marked earlier are covered by the wipe; those written from now on are marked again and
    // go on top of it.
    impl_->dirty.clear();
    impl_->clearAll = true;
}

void SettingsStore::save() {
    Impl& s = *impl_;
    if (s.held) {
        // With a limit of 600, calls 1 to 599 return here and the 600th ends the hold and commits.
        if (++s.heldSaves < kMaxHeldSaves) {
            return;
        }
        s.log.info("settings were held back for " + std::to_string(kMaxHeldSaves) +
                   " saves without being released; committing them");
        releaseCommits();
    }
    if (!isDirty() || s.access == Access::ReadOnly || s.newerLayout) {
        return;
    }
    if (!s.conn) {
        // tryOpen() sets lastAttempt and merges the pending changes over the loaded rows, so a
        // successful reopen goes straight on to the commit below. The 0 keeps this call from
        // waiting on a lock while opening.
        const bool due = std::chrono::steady_clock::now() - s.lastAttempt >= s.retryInterval;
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
    // Forgotten only once the commit has succeeded; every earlier return leaves the changes marked
    // for the next save().
    s.dirty.clear();
    s.clearAll = false;
    ++s.commits;
}

bool SettingsStore::isDirty() const {
    return !impl_->dirty.empty() || impl_->clearAll;
}

std::uint64_t SettingsStore::commitCount() const {
    return impl_->commits;
}

void SettingsStore::holdCommits() {
    // A repeated hold must not restart the count, or a caller holding every frame would never
    // reach the limit.
    if (!impl_->held) {
        impl_->held = true;
        impl_->heldSaves = 0;
    }
}

// Commits nothing itself: the pending changes wait for the next save().
void SettingsStore::releaseCommits() {
    impl_->held = false;
    impl_->heldSaves = 0;
}

bool SettingsStore::commitsHeld() const {
    return impl_->held;
}

}  // namespace cr
