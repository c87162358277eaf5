#pragma once
// The debug log: info, warning and error lines to stderr and, once opened, a log file.
// Recent lines are kept in memory so tests can read what was reported. Written with C streams:
// iostreams would cost every start their set-up.
#include <cstddef>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace cr {

enum class LogLevel { Info, Warning, Error };

class Log {
public:
    explicit Log(bool echoToStderr = true) : echo_(echoToStderr) {}

    void openFile(const std::filesystem::path& path);
    void setEcho(bool echo) { echo_ = echo; }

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
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, &std::fclose};
    std::deque<std::string> recent_;
};

}  // namespace cr
