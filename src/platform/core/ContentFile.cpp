#include "platform/core/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace cr {

namespace {

std::string sizeProblem(std::uintmax_t limit) {
    if (limit >= 1024 * 1024) {
        return "larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
    }
    return "larger than " + std::to_string(limit) + " bytes";
}

// Reads a file already known to be a regular file. Plain descriptor calls: a stream costs more
// to set up than a small content file costs to read.
void readChecked(ContentFile& file, std::uintmax_t limit) {
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Asked again: the file may have grown since it was checked.
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        file.error = fd < 0 ? "read failed" : "size unknown";
        if (fd >= 0) {
            ::close(fd);
        }
        return;
    }
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    if (size > limit) {
        file.error = sizeProblem(limit);
        ::close(fd);
        return;
    }
    file.bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t got = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (done != file.bytes.size()) {
        file.bytes.clear();
        file.error = "read failed";
    }
}

}  // namespace

std::string contentNameProblem(std::string_view name) {
    if (name.empty()) {
        return "empty path";
    }
    if (name.find('\0') != std::string_view::npos) {
        return "NUL in path";
    }
    std::filesystem::path path{std::string(name)};
    if (path.is_absolute() || path.has_root_path() || name.front() == '/' || name.front() == '\\') {
        return "absolute path";
    }
    for (const auto& part : path) {
        if (part == "..") {
            return "\"..\" in path";
        }
    }
    return {};
}

ContentFile checkContentFile(const std::filesystem::path& contentRoot, std::string_view name,
                             std::uintmax_t limit) {
    namespace fs = std::filesystem;
    ContentFile file;
    if (file.error = contentNameProblem(name); !file.error.empty()) {
        return file;
    }
    std::error_code ec;
    fs::path root = fs::canonical(contentRoot, ec);
    if (ec) {
        file.error = "content folder not found";
        return file;
    }
    file.path = fs::canonical(root / fs::path(std::string(name)), ec);
    if (ec) {
        file.error = "not found";
        return file;
    }
    // A link may still lead out of the folder.
    auto [rootEnd, pathAt] =
        std::mismatch(root.begin(), root.end(), file.path.begin(), file.path.end());
    if (rootEnd != root.end()) {
        file.error = "outside the content folder";
        return file;
    }
    if (!fs::is_regular_file(file.path, ec)) {
        file.error = "not a regular file";
        return file;
    }
    std::uintmax_t size = fs::file_size(file.path, ec);
    if (ec) {
        file.error = "size unknown";
        return file;
    }
    if (size > limit) {
        file.error = sizeProblem(limit);
        return file;
    }
    return file;
}

ContentFile readContentFile(const std::filesystem::path& contentRoot, std::string_view name,
                            std::uintmax_t limit) {
    ContentFile file = checkContentFile(contentRoot, name, limit);
    if (file.ok()) {
        readChecked(file, limit);
    }
    return file;
}

ContentFile readRegularFile(const std::filesystem::path& path, std::uintmax_t limit) {
    namespace fs = std::filesystem;
    ContentFile file;
    file.path = path;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
        file.error = "not found";
    } else if (!fs::is_regular_file(status)) {
        file.error = fs::is_directory(status) ? "a directory, not a file" : "not a regular file";
    } else {
        readChecked(file, limit);
    }
    return file;
}

}  // namespace cr
