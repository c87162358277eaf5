/*
 * Reads the game pad's JSON table into lists of button, key and axis bindings plus a dead zone.
 * The shared bindings-file helpers call readTable on the parsed root, and it hands each field to
 * the reader for that section. Readers append to the same result and return the first problem as
 * text, which readTable passes straight up; an empty string means success. Because output is
 * appended along the way, it may be partly filled when a problem is returned.
 */
#include "platform/input/PadBindings.h"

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

// The problem with one entry, or empty. Each section reader takes the section's object.
std::string readControl(std::string_view name, const std::string& where, PadControl& control) {
    // Both numbers must be negative for a name to count as unknown, since 0 is a real button (A)
    // and a real axis (LeftX).
    control = padControlFromName(name);
    if (control.button < 0 && control.axis < 0) {
        return where + ": unknown pad control; known controls: " + knownPadControlNames();
    }
    return {};
}

std::string readButtons(const Json& section, PadBindings& out) {
    // The JSON library's default object type keeps fields sorted by name, so entries come out in
    // name order whatever their order in the file, and no sort is needed here.
    for (const auto& [name, value] : section.items()) {
        if (isNote(name)) {
            continue;
        }
        const std::string where = "buttons." + inQuotes(name);
        PadControl control;
        if (std::string problem = readControl(name, where, control); !problem.empty()) {
            return problem;
        }
        // A single name is wrapped into a one-element list so that both forms share the loop
        // below. A list of two names yields two bindings with the same control.
        const Json names = value.is_array() ? value : Json::array({value});
        if (names.empty()) {
            return where + ": the button must be an object name, not " + value.dump();
        }
        for (const Json& button : names) {
            if (!button.is_string() || button.get<std::string>().empty()) {
                return where + ": the button must be an object name, not " + button.dump();
            }
            out.buttons.push_back({control, button.get<std::string>()});
        }
    }
    return {};
}

std::string readKeys(const Json& section, PadBindings& out) {
    for (const auto& [name, value] : section.items()) {
        if (isNote(name)) {
            continue;
        }
        const std::string where = "keys." + inQuotes(name);
        PadControl control;
        if (std::string problem = readControl(name, where, control); !problem.empty()) {
            return problem;
        }
        // A value that is not a string becomes 0, the same as an unknown name, so one message
        // covers both. Unlike the buttons section, a list is not accepted here.
        const int key = value.is_string() ? keyCodeFromName(value.get<std::string>()) : 0;
        if (key == 0) {
            return where + ": the key must be a key name, not " + value.dump() +
                   "; known names: " + knownKeyNames();
        }
        out.keys.push_back({control, key});
    }
    return {};
}

std::string readAxes(const Json& section, PadBindings& out) {
    for (const auto& [name, value] : section.items()) {
        if (isNote(name)) {
            continue;
        }
        const std::string where = "axes." + inQuotes(name);
        // This section runs the other way round: the field is the input axis being fed and the
        // value is the pad axis. The field is a free name with no table to check it against, so
        // only an empty one is refused.
        if (name.empty()) {
            return where + ": the axis name must not be empty";
        }
        // The failure value is -1 and not 0, because 0 is LeftX.
        const int axis = value.is_string() ? padAxisFromName(value.get<std::string>()) : -1;
        if (axis < 0) {
            return where + ": the pad axis must be one of " + knownPadAxisNames() + ", not " +
                   value.dump();
        }
        out.axes.push_back({name, axis});
    }
    return {};
}

std::string readDeadZone(const Json& value, PadBindings& out) {
    // The number test guards the get calls, which throw on other types. 1 is excluded because
    // padControlHeld needs a reading strictly above the dead zone, and a fully pushed stick reads
    // 1.
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() >= 1.0) {
        return "\"deadZone\" must be a number from 0 up to (not including) 1, not " + value.dump();
    }
    out.deadZone = value.get<float>();
    return {};
}

std::string readTable(const Json& root, PadBindings& out) {
    if (!root.is_object()) {
        return "the file must be an object with \"buttons\", \"keys\", \"axes\" or \"deadZone\"";
    }
    // Every section is optional: one left out keeps its list empty, or the dead zone at its
    // default.
    for (const auto& [field, value] : root.items()) {
        std::string problem;
        if (isNote(field)) {
            continue;
        }
        // The dead zone is handled first because it is a number and would fail the object test
        // that the three sections share. Unknown fields are caught before that test too, so they
        // are reported by name whatever their value.
        if (field == "deadZone") {
            problem = readDeadZone(value, out);
        } else if (field != "buttons" && field != "keys" && field != "axes") {
            problem = "unknown field " + inQuotes(field) +
                      " (expected \"buttons\", \"keys\", \"axes\" or \"deadZone\")";
        } else if (!value.is_object()) {
            problem = inQuotes(field) + " must be an object, not " + value.dump();
        } else if (field == "buttons") {
            problem = readButtons(value, out);
        } else if (field == "keys") {
            problem = readKeys(value, out);
        } else {
            problem = readAxes(value, out);
        }
        if (!problem.empty()) {
            return problem;
        }
    }
    return {};
}

}  // namespace

PadBindingsResult parsePadBindings(std::string_view text, std::string_view sourceName) {
    return parseBindingsFile<PadBindingsResult>(text, sourceName, readTable);
}

PadBindingsResult loadPadBindings(const std::filesystem::path& path) {
    return loadBindingsFile<PadBindingsResult>(path, "pad table", parsePadBindings);
}

}  // namespace cr
