/*
 * Formats each message once as "level: text", then sends that line to stderr, the log file and a
 * bounded in-memory list, each under its own condition.
 */
#include "platform/core/Log.h"

namespace cr {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

// Compares against logLevelName, so both directions share one set of spellings. The match is
// exact: "Warning" gives none.
std::optional<LogLevel> logLevelFromName(std::string_view name) {
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (logLevelName(level) == name) {
            return level;
        }
    }
    return std::nullopt;
}

void Log::openFile(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    file_.reset(std::fopen(path.c_str(), "a"));
    if (!file_) {
        // file_ is null here, so this warning can reach only stderr and the recent list.
        warning("cannot open log file " + path.string());
    }
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line = std::string(logLevelName(level)) + ": " + std::string(text);
    line += '\n';
    if (echo_ && level >= echoLevel_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_.get());
        // Flushed per line, so the lines before a crash are already handed to the system.
        std::fflush(file_.get());
    }
    line.pop_back();
    recent_.push_back(std::move(line));
    // The 2001st line pushes out the oldest.
    if (recent_.size() > kRecentLimit) {
        recent_.pop_front();
    }
}

bool Log::contains(std::string_view fragment) const {
    for (const auto& line : recent_) {
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace cr
