/*
 * Turns a name found in content into a path below the content folder and, on request, into the
 * file's bytes. The name is first judged as text; then a quick walk settles plain names, and
 * whatever it declines goes to a slower check that resolves links. A refused file is reported
 * through ContentFile::error, and bytes are read only while that is empty. Calls share nothing but
 * the map of resolved folders, which a mutex guards.
 */
#include "platform/core/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <system_error>

namespace cr {

namespace {

std::string sizeProblem(std::uintmax_t limit) {
    // Whole megabytes, rounded down: the default limit reads "32 MB", while anything under 1048576
    // is given in bytes.
    if (limit >= 1024 * 1024) {
        return "larger than " + std::to_string(limit / (1024 * 1024)) + " MB";
    }
    return "larger than " + std::to_string(limit) + " bytes";
}

// Reads a file already known to be a regular file. Plain descriptor calls: a stream costs more
// to set up than a small content file costs to read.
void readChecked(ContentFile& file, std::uintmax_t limit) {
    // O_CLOEXEC keeps the descriptor from leaking into programs this process starts.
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
    // The size is fixed here: growth after this point is not read, and an empty file skips the
    // loop and succeeds.
    file.bytes.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < file.bytes.size()) {
        const ssize_t got = ::read(fd, file.bytes.data() + done, file.bytes.size() - done);
        // A signal interrupted the call before any byte arrived; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // Zero means the file ended early, for instance because it shrank after fstat.
        if (got <= 0) {
            break;
        }
        // read may deliver less than asked for, so the next call continues behind what has
        // arrived.
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // A partial file is never handed on: the bytes go and the error is set.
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
    // System calls take C strings and would stop at the NUL, opening a different name from the one
    // checked.
    if (name.find('\0') != std::string_view::npos) {
        return "NUL in path";
    }
    std::filesystem::path path{std::string(name)};
    // A leading backslash is refused too, even where the platform treats it as an ordinary
    // character.
    if (path.is_absolute() || path.has_root_path() || name.front() == '/' || name.front() == '\\') {
        return "absolute path";
    }
    for (const auto& part : path) {
        // Whole parts are compared, so "a..b/c" passes and "a/../b" does not.
        if (part == "..") {
            return "\"..\" in path";
        }
    }
    return {};
}

namespace {

// The full check: every part of both paths resolved, links included.
ContentFile checkResolved(const std::filesystem::path& contentRoot, std::string_view name,
                          std::uintmax_t limit) {
    namespace fs = std::filesystem;
    ContentFile file;
    std::error_code ec;
    fs::path root = fs::canonical(contentRoot, ec);
    if (ec) {
        file.error = "content folder not found";
        return file;
    }
    // canonical needs an existing target, so a dangling link also ends as "not found".
    file.path = fs::canonical(root / fs::path(std::string(name)), ec);
    if (ec) {
        file.error = "not found";
        return file;
    }
    // A link may still lead out of the folder.
    auto [rootEnd, pathAt] =
        std::mismatch(root.begin(), root.end(), file.path.begin(), file.path.end());
    // Comparing part by part matters: for the root /data/content, the path /data/content2/x stops
    // at "content2" and is refused, though it begins with the same characters.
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

// The content folder's resolved path, worked out once per folder.
bool knownRoot(const std::filesystem::path& contentRoot, std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Made absolute first, so a relative folder gets a separate entry for each working directory.
    const fs::path absolute = fs::absolute(contentRoot, ec);
    if (ec) {
        return false;
    }
    static std::mutex guard;
    static std::map<std::string, fs::path, std::less<>> resolved;
    std::lock_guard lock(guard);
    auto it = resolved.find(absolute.native());
    if (it == resolved.end()) {
        fs::path real = fs::canonical(absolute, ec);
        // A failure is not stored, so a folder created later can still be found.
        if (ec) {
            return false;
        }
        it = resolved.emplace(absolute.native(), std::move(real)).first;
    }
    root = it->second;
    return true;
}

// The common case without resolving every part of the path again: a plain relative name
// ("prefabs/coin.json") whose parts are no links is already its own resolved path below the
// resolved folder. Anything else is left to the full check (false).
bool checkPlain(const std::filesystem::path& contentRoot, std::string_view name,
                std::uintmax_t limit, ContentFile& file) {
    std::filesystem::path root;
    if (!knownRoot(contentRoot, root)) {
        return false;
    }
    // With the root /srv/content, "prefabs/coin.json" is tested as /srv/content/prefabs, then as
    // /srv/content/prefabs/coin.json. ".." is not looked for here, so contentNameProblem must have
    // passed the name first.
    std::string path = root.native();
    std::size_t start = 0;
    struct stat info {};
    for (;;) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        // "a//b", "a/" and "./a" would leave a path that is not in resolved form.
        if (part.empty() || part == ".") {
            return false;
        }
        // The root may be "/" itself, which already ends in a slash.
        if (path.empty() || path.back() != '/') {
            path += '/';
        }
        path.append(part);
        // lstat reports on the link itself, where stat would follow it unnoticed. A missing part
        // also returns false, leaving the full check to word the error.
        if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) {
            return false;
        }
        if (end == name.size()) {
            break;
        }
        start = end + 1;
    }
    // `info` now describes the last part, the file itself.
    if (!S_ISREG(info.st_mode)) {
        return false;
    }
    file.path = std::move(path);
    // Too large is still a settled answer: true with `error` set, so the full check is not run.
    if (static_cast<std::uintmax_t>(info.st_size) > limit) {
        file.error = sizeProblem(limit);
    }
    return true;
}

}  // namespace

ContentFile checkContentFile(const std::filesystem::path& contentRoot, std::string_view name,
                             std::uintmax_t limit) {
    ContentFile file;
    if (file.error = contentNameProblem(name); !file.error.empty()) {
        return file;
    }
    if (checkPlain(contentRoot, name, limit, file)) {
        return file;
    }
    return checkResolved(contentRoot, name, limit);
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
    // status follows links, so a link to a regular file is accepted here.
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
