#include "platform/store/DataFolder.h"

#include <cstdlib>

namespace cr {

std::filesystem::path dataFolderFor(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is invalid by that convention and must be ignored.
    if (xdgDataHome != nullptr && std::filesystem::path(xdgDataHome).is_absolute()) {
        return std::filesystem::path(xdgDataHome) / "checkpoint-rush";
    }
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "checkpoint-rush";
    }
    return std::filesystem::path(".") / "checkpoint-rush-data";
}

std::filesystem::path defaultDataFolder() {
    return dataFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

std::filesystem::path settingsFileIn(const std::filesystem::path& folder) {
    return folder / kSettingsFileName;
}

}  // namespace cr
