#pragma once
// Where the game keeps its stored data for the current user.
#include <filesystem>
#include <string_view>

namespace cr {

inline constexpr std::string_view kSettingsFileName = "settings.db";

// $XDG_DATA_HOME/checkpoint-rush when that is set and absolute, else
// $HOME/.local/share/checkpoint-rush when HOME is absolute, else the same under the home
// folder the system's user database gives, else /tmp/checkpoint-rush-<uid>. Never the
// working folder.
std::filesystem::path defaultDataFolder();

// The same choice from given values (null when unset).
std::filesystem::path dataFolderFor(const char* xdgDataHome, const char* home,
                                    const char* accountHome);
std::filesystem::path lastResortDataFolder();

std::filesystem::path settingsFileIn(const std::filesystem::path& folder);

}  // namespace cr
