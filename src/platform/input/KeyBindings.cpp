/*
 * Turns a JSON table of key names into a flat list of key number and button name pairs, sorted by
 * key number. Loading goes through the shared bindings-file helpers, which are handed readBindings
 * as the step that checks and converts the parsed root. That step stops at the first problem and
 * returns it as text, with an empty string meaning success.
 */
#include "platform/input/KeyBindings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/input/BindingsFile.h"
#include "platform/input/KeyNames.h"

namespace cr {

namespace {

using Json = nlohmann::json;

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool isNote(std::string_view field) {
    return field == "_comment";
}

// The problem with one entry, or empty.
std::string readBindings(const Json& root, KeyBindings& out) {
    if (!root.is_object()) {
        return "the file must be an object with \"bindings\"";
    }
    // Top-level fields are checked before the table is read, so a misspelled "bindings" is
    // reported as an unknown field and not as a missing table.
    for (const auto& [field, value] : root.items()) {
        if (field != "bindings" && !isNote(field)) {
            return "unknown field " + inQuotes(field) + " (expected \"bindings\")";
        }
    }
    const auto bindings = root.find("bindings");
    if (bindings == root.end() || !bindings->is_object()) {
        return "\"bindings\" must be an object of key name to button name";
    }
    for (const auto& [name, button] : bindings->items()) {
        if (isNote(name)) {
            continue;
        }
        const std::string where = "bindings." + inQuotes(name);
        const int code = keyCodeFromName(name);
        if (code == 0) {
            return where + ": unknown key name; known names: " + knownKeyNames();
        }
        // Levels name their buttons differently, so one key may press any of several names.
        const Json names = button.is_array() ? button : Json::array({button});
        // An empty list is an error, since it would otherwise leave a key that silently does
        // nothing.
        if (names.empty()) {
            return where + ": the button must be an object name, not " + button.dump();
        }
        for (const Json& name : names) {
            // The type test must come first, because get<std::string> throws on a value that is
            // not a string.
            if (!name.is_string() || name.get<std::string>().empty()) {
                return where + ": the button must be an object name, not " + name.dump();
            }
            out.push_back({code, name.get<std::string>()});
        }
    }
    // Stability keeps the names of one key in list order: "Space": ["BrakeButton", "Brake"] gives
    // two entries with the same key, BrakeButton first.
    std::stable_sort(out.begin(), out.end(),
                     [](const KeyBinding& a, const KeyBinding& b) { return a.key < b.key; });
    return {};
}

}  // namespace

KeyBindingsResult parseKeyBindings(std::string_view text, std::string_view sourceName) {
    return parseBindingsFile<KeyBindingsResult>(text, sourceName, readBindings);
}

KeyBindingsResult loadKeyBindings(const std::filesystem::path& path) {
    return loadBindingsFile<KeyBindingsResult>(path, "key bindings", parseKeyBindings);
}

}  // namespace cr
