#pragma once
// Reading a file that content names (a scene, a prefab, a sound, a mesh, a texture) from the
// content folder. The name is untrusted: it must be relative, free of "..", and once links are
// followed it must still lie inside the folder and be a regular file under the size limit.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

constexpr std::uintmax_t kContentFileLimit = 32u * 1024u * 1024u;

struct ContentFile {
    std::filesystem::path path;  // resolved, inside the content folder
    std::vector<unsigned char> bytes;
    std::string error;  // why it could not be read; empty when read
    bool ok() const { return error.empty(); }
    // The bytes as text, for the readers that parse it.
    std::string_view text() const {
        return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    }
};

// Why `name` may not name a content file ("absolute path", "\"..\" in path"); empty when it
// may. Says nothing about whether the file exists.
std::string contentNameProblem(std::string_view name);

// The checks alone: `path` is set when the file may be read, `bytes` stays empty.
ContentFile checkContentFile(const std::filesystem::path& contentRoot, std::string_view name,
                             std::uintmax_t limit = kContentFileLimit);
ContentFile readContentFile(const std::filesystem::path& contentRoot, std::string_view name,
                            std::uintmax_t limit = kContentFileLimit);

// A file whose path is trusted (the build list, a file the user named): no folder check, but it
// must still be a regular file under the size limit, so a device or a huge file is refused.
ContentFile readRegularFile(const std::filesystem::path& path,
                            std::uintmax_t limit = kContentFileLimit);

}  // namespace cr
