#pragma once
// Files and folders nobody may change while an instance lives, root included (tests run as
// root, whom permissions do not stop): the file system's immutable flag, as a read-only mount
// would leave them. Nothing can be written, created or removed in them. Not every file system
// has the flag, and setting it needs the right to; applied() says whether it took.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace cr::test {

class ReadOnlyFiles {
public:
    explicit ReadOnlyFiles(std::vector<std::filesystem::path> paths) {
        for (const auto& path : paths) {
            if (!setFlag(path, true)) {
                applied_ = false;
                break;
            }
            done_.push_back(path);
        }
    }
    ~ReadOnlyFiles() {
        for (const auto& path : done_) {
            setFlag(path, false);
        }
    }
    ReadOnlyFiles(const ReadOnlyFiles&) = delete;
    ReadOnlyFiles& operator=(const ReadOnlyFiles&) = delete;

    bool applied() const { return applied_; }

private:
    static bool setFlag(const std::filesystem::path& path, bool on) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    std::vector<std::filesystem::path> done_;
    bool applied_ = true;
};

}  // namespace cr::test
