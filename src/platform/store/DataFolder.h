#pragma once
// Where the game keeps its stored data for the current user.
#include <filesystem>
#include <string_view>

namespace cr {

inline constexpr std::string_view kSettingsFileName = "settings.db";

// $XDG_DATA_HOME/checkpoint-rush when that is set and absolute, else
// $HOME/.local/share/checkpoint-rush, else ./checkpoint-rush-data.
std::filesystem::path defaultDataFolder();

// The same choice from given values (null when the variable is unset).
std::filesystem::path dataFolderFor(const char* xdgDataHome, const char* home);

std::filesystem::path settingsFileIn(const std::filesystem::path& folder);

}  // namespace cr
