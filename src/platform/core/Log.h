#pragma once
// The debug log: debug, info, warning and error lines to stderr and, once opened, a log file.
// The terminal gets only the lines at or above its level (warnings and errors unless a run
// asks for more); the file and the in-memory list keep every line, so a line the terminal
// left out can still be read afterwards. Recent lines are kept in memory so tests can read what
// was reported. Written with C streams: iostreams would cost every start their set-up.
#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace cr {

// In rising order of weight: a level shows itself and everything weightier.
enum class LogLevel { Debug, Info, Warning, Error };

// "debug", "info", "warning", "error".
std::string_view logLevelName(LogLevel level);
std::optional<LogLevel> logLevelFromName(std::string_view name);

class Log {
public:
    explicit Log(bool echoToStderr = true) : echo_(echoToStderr) {}

    void openFile(const std::filesystem::path& path);
    void setEcho(bool echo) { echo_ = echo; }
    // The lightest level that still reaches stderr; the file keeps every level.
    void setEchoLevel(LogLevel level) { echoLevel_ = level; }
    LogLevel echoLevel() const { return echoLevel_; }

    // The developer's own notes: the file only, unless the run asks for them.
    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // The most recent lines, oldest first, each as "level: text".
    const std::deque<std::string>& recent() const { return recent_; }
    bool contains(std::string_view fragment) const;
    void clearRecent() { recent_.clear(); }

private:
    static constexpr std::size_t kRecentLimit = 2000;
    bool echo_;
    LogLevel echoLevel_ = LogLevel::Warning;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::deque<std::string> recent_;
};

}  // namespace cr
