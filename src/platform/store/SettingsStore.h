#pragma once
// Stored settings: typed values (int, float or text) under case-sensitive text keys.
// Guarantees: reads never touch the disk; save() commits all pending changes in one
// transaction or none of them (a failed commit keeps them pending); only a file whose content
// is bad (not a database, damaged, of another layout) is moved aside and replaced; a newer
// game's file is only read; any other failure leaves the file alone, still read where it can
// be, and is retried; nothing here throws.
// Algorithm: an in-memory map mirrors one SQLite table; a dirty-key set drives each save.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

class Log;

class SettingsStore {
public:
    struct Entry {
        std::string key;
        enum class Type { Int, Float, Text } type;
        std::string value;  // decimal text; floats round-trip exactly
    };

    enum class Access {
        ReadWrite,
        // Never creates, changes or moves anything; a missing file reads as empty.
        ReadOnly,
    };
    // How long open() waits for another process (the tool, a second game) holding the file.
    static constexpr std::chrono::milliseconds kDefaultLockWait{5000};
    // A file that could not be opened is tried again at most this often, so a locked or
    // failing disk does not stall every frame.
    static constexpr std::chrono::milliseconds kDefaultRetryInterval{1000};

    explicit SettingsStore(Log& log);
    ~SettingsStore();  // saves pending changes
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Loads the file, creating it (and its folder) when missing. Changes made before
    // open() stay pending and are applied on top of what the file holds.
    void open(const std::filesystem::path& file, Access access = Access::ReadWrite);
    void setLockWait(std::chrono::milliseconds wait);  // for the next open()
    void setRetryInterval(std::chrono::milliseconds interval);
    const std::filesystem::path& file() const;
    // False when the file's values could not be read (nor a new file made): the store then
    // works in memory. True too for a file read but not writable; either way save() tries the
    // file again (at most once a second) until it can be written.
    bool isOpen() const;
    // Why the file could not be opened or the last save failed; empty when all is well.
    const std::string& problem() const;

    int getInt(std::string_view key, int defaultValue) const;
    float getFloat(std::string_view key, float defaultValue) const;
    std::string getText(std::string_view key, std::string_view defaultValue) const;
    bool hasKey(std::string_view key) const;
    std::optional<Entry> entry(std::string_view key) const;
    std::vector<Entry> entries() const;  // sorted by key

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setText(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Commits pending changes; does no SQL when nothing is pending. On failure the changes
    // stay pending (isDirty() stays true) and the failure is logged.
    void save();
    bool isDirty() const;
    // Transactions committed so far; lets callers see that an idle save did no work.
    std::uint64_t commitCount() const;

    // Holds commits back so that writes made over several frames land in one commit: while
    // held, save() commits nothing and the changes stay pending. A second hold is the same
    // hold; one release ends it. A hold that is never released ends by itself after
    // kMaxHeldSaves calls of save(), and the destructor commits regardless.
    static constexpr int kMaxHeldSaves = 600;
    void holdCommits();
    void releaseCommits();
    bool commitsHeld() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cr
