/*
 * Formats a line as "level: text" and sends it to stderr, an optional file and a bounded list in
 * memory that contains() searches.
 */
#include "platform/core/Log.h"

namespace cr {

namespace {
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}
}  // namespace

void Log::openFile(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    // Appends to an existing file. A failed open leaves file_ null, so the warning below skips the
    // file.
    file_.reset(std::fopen(path.c_str(), "a"));
    if (!file_) {
        warning("cannot open log file " + path.string());
    }
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line = std::string(levelName(level)) + ": " + std::string(text);
    line += '\n';
    if (echo_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (file_) {
        std::fwrite(line.data(), 1, line.size(), file_.get());
        // Flushed per line so that what was logged is not lost in the buffer if the game crashes.
        std::fflush(file_.get());
    }
    line.pop_back();
    recent_.push_back(std::move(line));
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
