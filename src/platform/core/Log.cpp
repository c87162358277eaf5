#include "platform/core/Log.h"

#include <iostream>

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
    file_.open(path, std::ios::app);
    if (!file_) {
        warning("cannot open log file " + path.string());
    }
}

void Log::write(LogLevel level, std::string_view text) {
    std::string line = std::string(levelName(level)) + ": " + std::string(text);
    if (echo_) {
        std::cerr << line << '\n';
    }
    if (file_) {
        file_ << line << '\n';
        file_.flush();
    }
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
