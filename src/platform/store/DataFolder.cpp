#include "platform/store/DataFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace cr {

namespace {

constexpr std::string_view kFolderName = "checkpoint-rush";

bool isAbsolute(const char* path) {
    return path != nullptr && std::filesystem::path(path).is_absolute();
}

// The home folder the system's user database gives, for when HOME is unset.
std::string accountHome() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

}  // namespace

std::filesystem::path dataFolderFor(const char* xdgDataHome, const char* home,
                                    const char* accountHome) {
    // A relative XDG_DATA_HOME is invalid by that convention and must be ignored; a relative
    // HOME would put the data wherever the game happens to be started.
    if (isAbsolute(xdgDataHome)) {
        return std::filesystem::path(xdgDataHome) / kFolderName;
    }
    for (const char* folder : {home, accountHome}) {
        if (isAbsolute(folder)) {
            return std::filesystem::path(folder) / ".local" / "share" / kFolderName;
        }
    }
    return lastResortDataFolder();
}

std::filesystem::path lastResortDataFolder() {
    return std::filesystem::path("/tmp") /
           (std::string(kFolderName) + "-" + std::to_string(getuid()));
}

std::filesystem::path defaultDataFolder() {
    const std::string fromAccount = accountHome();
    return dataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                         fromAccount.empty() ? nullptr : fromAccount.c_str());
}

std::filesystem::path settingsFileIn(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

}  // namespace cr
