/*
 * Reads and writes the input timeline as JSON text. loadTimeline fetches the file for
 * parseTimeline, which parses the text and has readTimeline check the events in order, each
 * through a FieldReader that tests names, types and ranges. The first fault throws a FieldError,
 * which parseTimeline turns into the result's error text, dropping what was read so far.
 * formatTimeline goes the other way through eventJson, so the field names and ranges on both sides
 * must agree for a recording to read back.
 */
#include "platform/input/TimelineFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/core/TextPosition.h"
#include "platform/input/PadCode.h"

namespace cr {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Both the version written and the one version accepted.
constexpr int kVersion = 1;
// Enough of a wrong value to recognise it in an error message.
constexpr std::size_t kShownValueLength = 40;

// A problem with one field; the caller adds the file and event.
struct FieldError {
    std::string path;  // e.g. "events[3].down", or "events[3]" for the event as a whole
    std::string message;
};

// The table serves both directions: `choice` finds an entry by name when reading, phaseName finds
// it by phase when writing.
struct PhaseName {
    TouchPhase phase;
    std::string_view name;
};
constexpr std::array<PhaseName, 5> kPhaseNames{{
    {TouchPhase::Began, "began"},
    {TouchPhase::Moved, "moved"},
    {TouchPhase::Stationary, "stationary"},
    {TouchPhase::Ended, "ended"},
    {TouchPhase::Canceled, "canceled"},
}};

// Its text member is called `name` as in PhaseName, because `choice` works on either table through
// that member.
struct ActionName {
    PointerAction action;
    std::string_view name;
};
constexpr std::array<ActionName, 3> kActionNames{{
    {PointerAction::Move, "move"},
    {PointerAction::Down, "down"},
    {PointerAction::Up, "up"},
}};

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// Reads the fields of one JSON object, naming the object in every error.
class FieldReader {
public:
    // The object is held by reference, so the parsed JSON must outlive the reader.
    FieldReader(const Json& object, std::string path) : object_(object), path_(std::move(path)) {}

    bool has(const char* name) const { return object_.contains(name); }

    // A missing field is reported on the object, as in "events[3]: missing field "down"", while a
    // wrong value is reported on the field's own path.
    const Json& get(const char* name) const {
        const auto it = object_.find(name);
        if (it == object_.end()) {
            throw FieldError{path_, "missing field " + inQuotes(name)};
        }
        return *it;
    }

    // `max` must be non-negative.
    std::int64_t wholeNumber(const char* name, std::int64_t min, std::int64_t max) const {
        const Json& value = get(name);
        // This is true for signed and unsigned integers alike, but not for 13.0, which the library
        // stores as a floating-point number.
        if (!value.is_number_integer()) {
            throw FieldError{fieldPath(name), "must be a whole number, not " + describe(value)};
        }
        // The parser stores non-negative integers as unsigned. They are compared as unsigned, so a
        // value above the signed range cannot wrap to a negative one and pass. That branch does
        // not test `min`, so `min` must be 0 or less, as it is for the callers here.
        const bool inRange =
            value.is_number_unsigned()
                ? value.get<std::uint64_t>() <= static_cast<std::uint64_t>(max)
                : value.get<std::int64_t>() >= min && value.get<std::int64_t>() <= max;
        if (!inRange) {
            throw FieldError{fieldPath(name), "must be between " + std::to_string(min) + " and " +
                                                  std::to_string(max) + ", not " + value.dump()};
        }
        return value.get<std::int64_t>();
    }

    // Without a `min` negative numbers are accepted, as for key codes and finger numbers.
    int intNumber(const char* name, int min = std::numeric_limits<int>::min()) const {
        return static_cast<int>(wholeNumber(name, min, std::numeric_limits<int>::max()));
    }

    float number(const char* name) const {
        const Json& value = get(name);
        if (!value.is_number()) {
            throw FieldError{fieldPath(name), "must be a number, not " + describe(value)};
        }
        // JSON numbers are read as doubles, and one such as 1e39 has no finite float. Callers can
        // therefore rely on a finite result.
        const auto result = static_cast<float>(value.get<double>());
        if (!std::isfinite(result)) {
            throw FieldError{fieldPath(name), "is out of range: " + value.dump()};
        }
        return result;
    }

    bool boolean(const char* name) const {
        const Json& value = get(name);
        if (!value.is_boolean()) {
            throw FieldError{fieldPath(name), "must be true or false, not " + describe(value)};
        }
        return value.get<bool>();
    }

    std::string string(const char* name) const {
        const Json& value = get(name);
        if (!value.is_string()) {
            throw FieldError{fieldPath(name), "must be a string, not " + describe(value)};
        }
        return value.get<std::string>();
    }

    // Returns the whole matching entry, from which the caller takes the value it wants. The match
    // is exact, upper and lower case included, and a failure lists the table's names in order.
    template <typename Table>
    auto choice(const char* name, const Table& table) const {
        const std::string text = string(name);
        for (const auto& entry : table) {
            if (entry.name == text) {
                return entry;
            }
        }
        std::string allowed;
        for (const auto& entry : table) {
            allowed += (allowed.empty() ? "" : ", ") + inQuotes(entry.name);
        }
        throw FieldError{fieldPath(name), "must be one of " + allowed + ", not " + inQuotes(text)};
    }

    // A misspelt field would otherwise be silently ignored.
    void rejectOthers(std::initializer_list<std::string_view> allowed) const {
        for (const auto& [key, value] : object_.items()) {
            // The first unknown field ends the reading. Json keeps its keys sorted, so that is the
            // first by name, not by place in the file.
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                throw FieldError{path_, "unknown field " + inQuotes(key)};
            }
        }
    }

    std::string fieldPath(const char* name) const { return path_ + "." + name; }

    // Static because readEvent and others need it for values that are not objects, before a reader
    // can exist. It names the type along with the value, e.g. "number 1.5" or "the string "up"".
    static std::string describe(const Json& value) {
        // Otherwise the type name and the value would read "null null".
        if (value.is_null()) {
            return "null";
        }
        std::string text = value.dump();
        if (text.size() > kShownValueLength) {
            text = text.substr(0, kShownValueLength) + "...";
        }
        return (value.is_string() ? std::string("the string") : value.type_name()) + " " + text;
    }

private:
    const Json& object_;
    std::string path_;
};

Vec2 readPosition(const FieldReader& reader) {
    // Braces evaluate from left to right, so a fault in x is reported before one in y.
    return {reader.number("x"), reader.number("y")};
}

InputEvent readKey(const FieldReader& reader) {
    reader.rejectOthers({"frame", "key", "down"});
    // Checked ahead of intNumber, whose general message would not tell that key names are not
    // accepted.
    if (reader.get("key").is_string()) {
        throw FieldError{
            reader.fieldPath("key"),
            "must be a key number (e.g. 13 for Return), not the name " + reader.get("key").dump()};
    }
    return KeyEvent{reader.intNumber("key"), reader.boolean("down")};
}

InputEvent readTouch(const FieldReader& reader) {
    reader.rejectOthers({"frame", "touch", "phase", "x", "y"});
    // Any int will do as a finger number, negative ones included.
    const int finger = reader.intNumber("touch");
    const TouchPhase phase = reader.choice("phase", kPhaseNames).phase;
    return TouchEvent{finger, phase, readPosition(reader)};
}

InputEvent readPointer(const FieldReader& reader) {
    reader.rejectOthers({"frame", "pointer", "button", "x", "y"});
    const PointerAction action = reader.choice("pointer", kActionNames).action;
    // Move carries no button; one given anyway is kept so recordings read back unchanged.
    const bool needsButton = action != PointerAction::Move;
    // Down and Up without a button fail as a missing field, while Move without one reads as 0.
    // When given, the button must be 0 or more in each case.
    const int button = needsButton || reader.has("button") ? reader.intNumber("button", 0) : 0;
    return PointerEvent{action, button, readPosition(reader)};
}

InputEvent readAxis(const FieldReader& reader) {
    reader.rejectOthers({"frame", "axis", "value"});
    std::string name = reader.string("axis");
    // The axis is named by free text here, unlike the numbered pad axes, so being non-empty is all
    // that can be checked.
    if (name.empty()) {
        throw FieldError{reader.fieldPath("axis"), "must not be empty"};
    }
    const float value = reader.number("value");
    // `number` has already refused values that are not finite, so these two comparisons cover what
    // is left.
    if (value < -1.0f || value > 1.0f) {
        throw FieldError{reader.fieldPath("value"),
                         "must be between -1 and 1, not " + reader.get("value").dump()};
    }
    return AxisEvent{std::move(name), value};
}

InputEvent readPadButton(const FieldReader& reader) {
    reader.rejectOthers({"frame", "padButton", "down"});
    // The same bounds translatePad sets for live pads, so a file cannot bring in a button number
    // past the known ones.
    const int button = static_cast<int>(reader.wholeNumber("padButton", 0, PadButton::Count - 1));
    return PadButtonEvent{button, reader.boolean("down")};
}

InputEvent readPadAxis(const FieldReader& reader) {
    reader.rejectOthers({"frame", "padAxis", "value"});
    const int axis = static_cast<int>(reader.wholeNumber("padAxis", 0, PadAxis::Count - 1));
    const float value = reader.number("value");
    // Matches the range padAxisValue clamps to, so values recorded from a pad pass.
    if (value < -1.0f || value > 1.0f) {
        throw FieldError{reader.fieldPath("value"),
                         "must be between -1 and 1, not " + reader.get("value").dump()};
    }
    return PadAxisEvent{axis, value};
}

InputEvent readScroll(const FieldReader& reader) {
    reader.rejectOthers({"frame", "scroll"});
    // Notches may be negative or fractional; any finite number is accepted.
    return ScrollEvent{reader.number("scroll")};
}

TimedEvent readEvent(const Json& json, const std::string& path) {
    // FieldReader looks fields up by name, so anything but an object has to be turned away first.
    if (!json.is_object()) {
        throw FieldError{path, "must be an object, not " + FieldReader::describe(json)};
    }
    const FieldReader reader(json, path);
    // The upper limit is that of `long`, which has 32 bits on some platforms, so the cast loses
    // nothing on any of them.
    const long frame =
        static_cast<long>(reader.wholeNumber("frame", 0, std::numeric_limits<long>::max()));

    // The field that tells an event's kind also holds its main value. A new kind needs a place in
    // this list, in the message below, in the branches after it and in eventJson.
    constexpr std::array<const char*, 7> kinds{"key",    "touch",     "pointer", "axis",
                                               "scroll", "padButton", "padAxis"};
    const char* kind = nullptr;
    // The loop does not stop at the first match, because an entry with both "key" and "touch" must
    // be refused rather than read as one of them.
    for (const char* candidate : kinds) {
        if (!reader.has(candidate)) {
            continue;
        }
        if (kind != nullptr) {
            throw FieldError{path, "has both " + inQuotes(kind) + " and " + inQuotes(candidate) +
                                       "; one event per entry"};
        }
        kind = candidate;
    }
    if (kind == nullptr) {
        throw FieldError{path,
                         "needs one of \"key\", \"touch\", \"pointer\", \"axis\", \"scroll\", "
                         "\"padButton\" or \"padAxis\""};
    }
    // As a string_view, == compares the text; on the bare pointers it would compare addresses.
    const std::string_view k = kind;
    if (k == "key") {
        return {frame, readKey(reader)};
    }
    if (k == "touch") {
        return {frame, readTouch(reader)};
    }
    if (k == "pointer") {
        return {frame, readPointer(reader)};
    }
    if (k == "scroll") {
        return {frame, readScroll(reader)};
    }
    if (k == "padButton") {
        return {frame, readPadButton(reader)};
    }
    if (k == "padAxis") {
        return {frame, readPadAxis(reader)};
    }
    // "axis" is the one kind left. A kind added to the list without its own branch would end up
    // here and be read as an axis.
    return {frame, readAxis(reader)};
}

FrameTimes readFrameTimes(const Json& root) {
    FrameTimes times;
    // The list is optional. Without it `seconds` stays empty, and secondsOf then gives the default
    // for each frame.
    const auto it = root.find("frameSeconds");
    if (it == root.end()) {
        return times;
    }
    if (!it->is_array()) {
        throw FieldError{"frameSeconds", "must be an array, not " + FieldReader::describe(*it)};
    }
    times.seconds.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const Json& value = (*it)[i];
        const std::string path = "frameSeconds[" + std::to_string(i) + "]";
        if (!value.is_number()) {
            throw FieldError{path, "must be a number, not " + FieldReader::describe(value)};
        }
        const auto seconds = static_cast<float>(value.get<double>());
        // Tested after narrowing to float, so a tiny value such as 1e-50, which becomes 0, is
        // refused too. Put as a negated range, the test would also catch a NaN, for which both
        // comparisons are false.
        if (!(seconds > 0.0f && seconds <= FrameTimes::kLongestSeconds)) {
            throw FieldError{path, "must be more than 0 and at most 1 second, not " + value.dump()};
        }
        times.seconds.push_back(seconds);
    }
    return times;
}

// Carries both parts of the file out of readTimeline, which reports faults by throwing and so
// needs no error field.
struct ReadTimeline {
    Timeline timeline;
    FrameTimes frameTimes;
};

ReadTimeline readTimeline(const Json& root) {
    if (!root.is_object()) {
        throw FieldError{"top level", "must be an object, not " + FieldReader::describe(root)};
    }
    const FieldReader reader(root, "top level");
    reader.rejectOthers({"version", "events", "frameSeconds"});
    // The range is wide on purpose: version 2 gets past it and is told which version this build
    // reads, not that a number is out of bounds.
    const std::int64_t version = reader.wholeNumber("version", 0, 1'000'000);
    if (version != kVersion) {
        throw FieldError{"version", "is " + std::to_string(version) +
                                        "; this build reads version " + std::to_string(kVersion)};
    }
    const Json& events = reader.get("events");
    if (!events.is_array()) {
        throw FieldError{"events", "must be an array, not " + FieldReader::describe(events)};
    }
    Timeline timeline;
    timeline.reserve(events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        const std::string path = "events[" + std::to_string(i) + "]";
        TimedEvent event = readEvent(events[i], path);
        // Equal frames are fine: several events may fall in one frame, and they keep their order
        // from the file. Frames 5, 5, 7 pass, while 5, 4 is refused.
        if (!timeline.empty() && event.frame < timeline.back().frame) {
            throw FieldError{path + ".frame", "is " + std::to_string(event.frame) +
                                                  ", before the previous event's frame " +
                                                  std::to_string(timeline.back().frame) +
                                                  "; events must be in frame order"};
        }
        timeline.push_back(std::move(event));
    }
    // Frame times are read after the events, so a fault in an event is reported first. A throw
    // here still discards the whole timeline.
    return {std::move(timeline), readFrameTimes(root)};
}

// "3:7": line and column, as compilers write them.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
    TextPosition p = textPosition(text, byte);
    return std::to_string(p.line) + ":" + std::to_string(p.column);
}

// The library's message without its own prefix and position, which we report ourselves.
std::string parseProblem(const std::string& what) {
    const auto start = what.find("parse error");
    const auto colon = start == std::string::npos ? start : what.find(": ", start);
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// The shortest decimal that reads back as the same float, so recordings stay readable.
OrderedJson tidyNumber(float value) {
    // Widening 0.1f straight to double would print as 0.10000000149011612. Written as a float it
    // is "0.1", and reading that as a double gives a number that prints as 0.1 again. 32
    // characters are enough for the shortest form of any float.
    std::array<char, 32> buffer{};
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    double shortest = value;
    std::from_chars(buffer.data(), written.ptr, shortest);
    // Whole numbers go out as integers, 640 rather than 640.0. The bound lies just under 2^53,
    // well inside what int64 holds, so the cast is exact.
    if (std::trunc(shortest) == shortest && std::abs(shortest) < 9.0e15) {
        return static_cast<std::int64_t>(shortest);
    }
    return shortest;
}

std::string_view phaseName(TouchPhase phase) {
    for (const auto& entry : kPhaseNames) {
        if (entry.phase == phase) {
            return entry.name;
        }
    }
    // Reached only by a value that is not in the table; the name given is one the reader accepts.
    return "stationary";
}

std::string_view actionName(PointerAction action) {
    for (const auto& entry : kActionNames) {
        if (entry.action == action) {
            return entry.name;
        }
    }
    return "move";
}

OrderedJson eventJson(const TimedEvent& timed) {
    // The ordered type keeps fields as they are added, so each line starts with its frame; plain
    // Json would sort them by name.
    OrderedJson json;
    json["frame"] = timed.frame;
    std::visit(
        [&json](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            // The branches are chosen at compile time, since each uses members that the other
            // event types need not have.
            if constexpr (std::is_same_v<T, KeyEvent>) {
                json["key"] = e.code;
                json["down"] = e.down;
            } else if constexpr (std::is_same_v<T, TouchEvent>) {
                json["touch"] = e.fingerId;
                json["phase"] = phaseName(e.phase);
                json["x"] = tidyNumber(e.position.x);
                json["y"] = tidyNumber(e.position.y);
            } else if constexpr (std::is_same_v<T, PointerEvent>) {
                json["pointer"] = actionName(e.action);
                // A Move with button 0 leaves the field out, and readPointer fills in 0 again. Any
                // other button is written, so it is not lost on the way back.
                if (e.action != PointerAction::Move || e.button != 0) {
                    json["button"] = e.button;
                }
                json["x"] = tidyNumber(e.position.x);
                json["y"] = tidyNumber(e.position.y);
            } else if constexpr (std::is_same_v<T, ScrollEvent>) {
                json["scroll"] = tidyNumber(e.notches);
            } else if constexpr (std::is_same_v<T, PadButtonEvent>) {
                json["padButton"] = e.button;
                json["down"] = e.down;
            } else if constexpr (std::is_same_v<T, PadAxisEvent>) {
                json["padAxis"] = e.axis;
                json["value"] = tidyNumber(e.value);
            } else {
                // What remains is the named axis. An event type added without its own branch lands
                // here too, and compiles only if it has both `axis` and `value`.
                json["axis"] = e.axis;
                json["value"] = tidyNumber(e.value);
            }
        },
        timed.event);
    return json;
}

}  // namespace

TimelineResult parseTimeline(std::string_view text, std::string_view sourceName) {
    const std::string source(sourceName);
    Json root;
    try {
        root = parseContentJson(text);
    } catch (const Json::parse_error& e) {
        // Broken JSON has no event or field to name yet, so the place is given as line and column,
        // e.g. "run.json:3:7: invalid JSON: ...".
        return {{},
                {},
                source + ":" + lineAndColumn(text, e.byte) +
                    ": invalid JSON: " + parseProblem(e.what())};
    } catch (const JsonRefused& e) {
        // This kind of refusal is reported without a position, just the source and its own
        // message.
        return {{}, {}, source + ": " + e.what()};
    }
    try {
        ReadTimeline read = readTimeline(root);
        // The empty third member is the error text, and ok() goes by it being empty.
        return {std::move(read.timeline), std::move(read.frameTimes), {}};
    } catch (const FieldError& e) {
        // Gives, for example, "run.json: events[3].down: must be true or false, not number 1". The
        // events read before the fault are not returned.
        return {{}, {}, source + ": " + e.path + ": " + e.message};
    }
}

TimelineResult loadTimeline(const std::filesystem::path& path) {
    ContentFile read = readRegularFile(path);
    if (!read.ok()) {
        // A file that cannot be read is reported through the same error field as a bad one, so
        // callers have one check to make.
        return {{}, {}, path.string() + ": cannot open input timeline: " + read.error};
    }
    return parseTimeline(read.text(), path.string());
}

bool FrameTimes::allDefault() const {
    // The comparison is exact, so a single frame of 0.0166 makes formatTimeline write the whole
    // list. An empty list counts as default. A list of nothing but defaults is left out of the
    // file and reads back empty, for which secondsOf gives the same times.
    return std::all_of(seconds.begin(), seconds.end(),
                       [](float s) { return s == kDefaultSeconds; });
}

std::string formatTimeline(const Timeline& timeline, const FrameTimes& frameTimes) {
    // The outer layout is put together by hand, because dump gives either one long line or every
    // field on a line of its own.
    std::string text = "{ \"version\": " + std::to_string(kVersion) + ", \"events\": [\n";
    for (std::size_t i = 0; i < timeline.size(); ++i) {
        text += "  " + eventJson(timeline[i]).dump();
        // JSON allows no comma after the last element, so the last event gets just the line break.
        text += i + 1 < timeline.size() ? ",\n" : "\n";
    }
    text += "]";
    if (!frameTimes.allDefault()) {
        // Ten to a line: a long run stays a file one can page through.
        text += ",\n\"frameSeconds\": [";
        for (std::size_t i = 0; i < frameTimes.seconds.size(); ++i) {
            // The first value opens a line, and so does each one whose index divides by ten: index
            // 9 still follows on the first line, index 10 starts the second.
            text += i == 0 ? "\n  " : i % 10 == 0 ? ",\n  " : ",";
            text += tidyNumber(frameTimes.seconds[i]).dump();
        }
        text += "\n]";
    }
    text += " }\n";
    return text;
}

}  // namespace cr
