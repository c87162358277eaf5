#pragma once
// The scenes of the game in build order: index, name, file and the other names that reach
// the same scene ("Mainmenu" and "MainMenu").
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

struct BuildEntry {
    int index = 0;
    std::string name;
    std::string file;  // relative to the content folder
    std::vector<std::string> aliases;
    bool level = false;  // a level the player drives, as opposed to menus, garages and tests
};

class BuildList {
public:
    // Reads build.json; on failure returns an empty list and sets `error` (file and entry named).
    // Every scene file must stay inside the folder that holds build.json.
    static BuildList load(const std::filesystem::path& file, std::string& error);
    // The text alone: scene paths are taken as they stand.
    static BuildList parse(const std::string& text, const std::string& fileName,
                           std::string& error);

    const BuildEntry* byIndex(int index) const;
    const BuildEntry* byName(std::string_view nameOrAlias) const;
    // A number ("2") is an index, anything else a name.
    const BuildEntry* byNameOrIndex(std::string_view text) const;
    const std::vector<BuildEntry>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }

private:
    std::vector<BuildEntry> entries_;
};

}  // namespace cr
