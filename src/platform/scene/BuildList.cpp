/*
 * Reads the game's scene list from JSON and finds entries by position or name. load reads the
 * file, lets parse check and build the entries, then tests each scene path against the content
 * folder. A failure gives an empty list and sets `error`. A valid list may be empty too and
 * success leaves `error` untouched, so callers should pass in an empty string and test that.
 */
#include "platform/scene/BuildList.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"

namespace cr {

namespace {

std::string sceneFileProblem(const std::string& fileName, const BuildEntry& entry,
                             const std::string& problem) {
    return fileName + ": scene " + std::to_string(entry.index) + " (\"" + entry.name +
           "\"): file \"" + entry.file + "\": " + problem +
           " (scene files stay inside the content folder)";
}

}  // namespace

BuildList BuildList::load(const std::filesystem::path& file, std::string& error) {
    ContentFile read = readRegularFile(file);
    if (!read.ok()) {
        error = file.string() + ": cannot open the build list: " + read.error;
        return {};
    }
    BuildList list = parse(std::string(read.bytes.begin(), read.bytes.end()), file.string(), error);
    // The build list sits at the top of the content folder. A scene file that is missing is
    // refused when that scene loads; an absolute path, a "..", a link out of the folder or
    // something that is no regular file is refused now.
    std::filesystem::path root = file.parent_path();
    // A bare "build.json" has an empty parent path, which stands for the current folder.
    if (root.empty()) {
        root = ".";
    }
    // After a failed parse the list is empty, so this loop does nothing and parse's error reaches
    // the caller.
    for (const BuildEntry& entry : list.entries_) {
        ContentFile scene = checkContentFile(root, entry.file);
        // This compares the wording of checkContentFile's error; if that text changes, one missing
        // scene refuses the whole list.
        if (!scene.ok() && scene.error != "not found") {
            error = sceneFileProblem(file.string(), entry, scene.error);
            return {};
        }
    }
    return list;
}

BuildList BuildList::parse(const std::string& text, const std::string& fileName,
                           std::string& error) {
    using nlohmann::json;
    BuildList list;
    json document;
    try {
        document = parseContentJson(text);
    } catch (const std::exception&) {
        // A syntax error and any other exception both become a discarded value, so they share the
        // message below with a document of the wrong shape.
        document = json(json::value_t::discarded);
    }
    // The object test must come before the lookups, because indexing a JSON value of another kind
    // by key throws.
    if (document.is_discarded() || !document.is_object() || !document.contains("scenes") ||
        !document["scenes"].is_array()) {
        error = fileName + ": expected {\"scenes\": [{\"name\": ..., \"file\": ...}, ...]}";
        return {};
    }
    // Names and aliases of all entries share this set, so byName can match one entry at most.
    std::set<std::string> seen;
    int index = 0;
    for (const auto& item : document["scenes"]) {
        std::string label = fileName + ": scene " + std::to_string(index);
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string() ||
            !item.contains("file") || !item["file"].is_string()) {
            error = label + ": needs a \"name\" and a \"file\"";
            return {};
        }
        BuildEntry entry{
            index, item["name"].get<std::string>(), item["file"].get<std::string>(), {}};
        if (item.contains("aliases")) {
            if (!item["aliases"].is_array()) {
                error = label + ": \"aliases\" must be a list of names";
                return {};
            }
            for (const auto& alias : item["aliases"]) {
                if (!alias.is_string()) {
                    error = label + ": \"aliases\" must be a list of names";
                    return {};
                }
                entry.aliases.push_back(alias.get<std::string>());
            }
        }
        if (item.contains("level")) {
            if (!item["level"].is_boolean()) {
                error = label + ": \"level\" must be true or false";
                return {};
            }
            entry.level = item["level"].get<bool>();
        }
        // An alias equal to its own entry's name is refused as well: the alias goes in first and
        // the name then collides with it.
        for (const auto& name : entry.aliases) {
            if (!seen.insert(name).second) {
                error = label + ": the name \"" + name + "\" is used twice";
                return {};
            }
        }
        if (!seen.insert(entry.name).second) {
            error = label + ": the name \"" + entry.name + "\" is used twice";
            return {};
        }
        // Entries are added in step with `index`, so an entry's index is its place in the vector,
        // as byIndex assumes.
        list.entries_.push_back(std::move(entry));
        ++index;
    }
    return list;
}

const BuildEntry* BuildList::byIndex(int index) const {
    if (index < 0 || index >= size()) {
        return nullptr;
    }
    return &entries_[static_cast<std::size_t>(index)];
}

// Matching is exact, case included, which is why spellings such as "Mainmenu" need an alias. The
// pointer refers into this list and must not outlive it.
const BuildEntry* BuildList::byName(std::string_view nameOrAlias) const {
    for (const auto& entry : entries_) {
        if (entry.name == nameOrAlias) {
            return &entry;
        }
        for (const auto& alias : entry.aliases) {
            if (alias == nameOrAlias) {
                return &entry;
            }
        }
    }
    return nullptr;
}

const BuildEntry* BuildList::byNameOrIndex(std::string_view text) const {
    int index = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    // The whole text must be a number: "2" is an index, while "2b" stops at the "b" and is tried
    // as a name. "-1" is a number and yields null through byIndex. A number too large for int sets
    // `ec` and is tried as a name.
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
        return byIndex(index);
    }
    return byName(text);
}

}  // namespace cr
