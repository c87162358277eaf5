/*
 * Runs one settings command from its words to an exit code. The words are first sorted into
 * options and a command, then the value of a `set` is parsed, and only after both succeed does a
 * store get opened, so bad input ends before the disk is touched. The store lives for a single
 * command: reads print from it, while changes are made in memory and then committed by an explicit
 * save whose outcome decides the exit code. Results go to `out` and problems to `err`; warnings
 * the store logs while opening are passed on to the caller's log.
 */
#include "platform/store/SettingsTool.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <variant>

#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"

namespace cr {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

constexpr std::string_view kUsage =
    "usage: checkpoint-rush settings [--data-dir DIR] COMMAND\n"
    "commands:\n"
    "  list                          print every key<TAB>type<TAB>value, sorted by key\n"
    "  get KEY                       print the value of KEY alone\n"
    "  set KEY int|float|text VALUE  store VALUE under KEY as that type\n"
    "  delete KEY                    remove KEY\n"
    "  clear                         remove every key\n";

struct Command {
    std::vector<std::string> words;  // verb first
    std::filesystem::path dataDir;
};

using Value = std::variant<int, float, std::string>;

std::string_view typeName(SettingsStore::Entry::Type type) {
    switch (type) {
        case SettingsStore::Entry::Type::Int:
            return "int";
        case SettingsStore::Entry::Type::Float:
            return "float";
        case SettingsStore::Entry::Type::Text:
            return "text";
    }
    return "text";
}

// Returns the exit code as well as printing, so a caller can report and leave in one statement.
int usage(std::ostream& err, std::string_view problem) {
    err << "settings: " << problem << '\n' << kUsage;
    return kBadUsage;
}

// Fills `command`, or returns the problem. "--" ends the options so values may start with it.
std::optional<std::string> parseCommand(const std::vector<std::string>& args, Command& command) {
    bool optionsDone = false;
    std::optional<std::filesystem::path> dataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Only a double dash marks an option, so `set k int -5` needs no separator, while `set k
        // text -- --x` does to store `--x`.
        if (optionsDone || !arg.starts_with("--")) {
            command.words.push_back(arg);
        } else if (arg == "--") {
            optionsDone = true;
        } else if (arg == "--data-dir") {
            if (i + 1 == args.size() || args[i + 1].empty()) {
                return "--data-dir needs a folder";
            }
            // The increment consumes the folder word, which would otherwise be read as the verb.
            // When the option is repeated, the last folder wins.
            dataDir = args[++i];
        } else {
            return "unknown option " + arg;
        }
    }
    if (command.words.empty()) {
        return "no command given";
    }
    const std::string& verb = command.words.front();
    // Counts include the verb: `set KEY TYPE VALUE` is 4 words. Later code indexes into the words
    // on the strength of this exact match.
    std::size_t wanted = 0;
    if (verb == "list" || verb == "clear") {
        wanted = 1;
    } else if (verb == "get" || verb == "delete") {
        wanted = 2;
    } else if (verb == "set") {
        wanted = 4;
    } else {
        return "unknown command " + verb;
    }
    if (command.words.size() != wanted) {
        return "wrong number of arguments for " + verb;
    }
    // The count was checked just above, so a word 1 exists here, and for these verbs it is the
    // key.
    if (wanted >= 2 && command.words[1].empty()) {
        return "a key cannot be empty";
    }
    // The default folder is asked for only when no option named one.
    command.dataDir = dataDir ? *dataDir : defaultDataFolder();
    return std::nullopt;
}

template <typename T>
std::optional<T> parseWhole(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character it cannot use and still reports success, so `12x`
    // yields 12 with the end before `x`. Comparing the end with the end of the text rejects such
    // input; a number out of range is rejected through `ec`.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Returns the value, or writes the problem to err.
std::optional<Value> parseValue(std::string_view type, std::string_view text, std::ostream& err) {
    if (type == "int") {
        if (auto value = parseWhole<int>(text)) {
            return Value(*value);
        }
        err << "settings: '" << text << "' is not a whole number from -2147483648 to 2147483647\n";
    } else if (type == "float") {
        // `from_chars` accepts `inf` and `nan` as floats, so the finite check is what keeps them
        // out of the store.
        if (auto value = parseWhole<float>(text); value && std::isfinite(*value)) {
            return Value(*value);
        }
        err << "settings: '" << text << "' is not a finite decimal number\n";
    } else if (type == "text") {
        return Value(std::string(text));
    } else {
        err << "settings: unknown type '" << type << "' (use int, float or text)\n";
    }
    return std::nullopt;
}

// The alternative held by the variant picks the setter, and so the type stored under the key.
void store(SettingsStore& settings, const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        settings.setInt(key, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        settings.setFloat(key, *f);
    } else {
        settings.setText(key, std::get<std::string>(value));
    }
}

int saved(SettingsStore& settings, std::ostream& err) {
    // `save()` returns nothing and does not throw; changes that are still pending afterwards are
    // the sign that it failed.
    settings.save();
    if (settings.isDirty()) {
        err << "settings: could not save " << settings.file().string() << ": " << settings.problem()
            << '\n';
        return kFailed;
    }
    return kDone;
}

bool isReadOnly(const std::string& verb) {
    return verb == "list" || verb == "get";
}

int noSuchKey(std::ostream& err, const std::string& key) {
    err << "settings: no key '" << key << "'\n";
    return kFailed;
}

// Needs words already checked by `parseCommand`, and a `value` that is set whenever the verb is
// `set`, since it is dereferenced without a test.
int run(const Command& command, const std::optional<Value>& value, std::ostream& out,
        std::ostream& err, Log& log) {
    const std::string& verb = command.words[0];
    // The store's own lines speak of a game that keeps going; the tool says its outcome once.
    Log storeLog(false);
    SettingsStore settings(storeLog);
    // Listing and getting open read-only, so looking at a folder without settings does not create
    // a file there.
    settings.open(settingsFileIn(command.dataDir), isReadOnly(verb)
                                                       ? SettingsStore::Access::ReadOnly
                                                       : SettingsStore::Access::ReadWrite);
    // Done before the open check so that warnings come through even when opening failed. The 9
    // dropped characters are the length of `warning: `.
    for (const std::string& line : storeLog.recent()) {
        if (line.starts_with("warning: ")) {
            log.warning(std::string_view(line).substr(9));
        }
    }
    // A store without a file would go on working in memory, so the tool has to stop here itself.
    if (!settings.isOpen()) {
        err << "settings: cannot open " << settings.file().string() << ": " << settings.problem()
            << '\n';
        return kFailed;
    }
    if (verb == "list") {
        for (const auto& entry : settings.entries()) {
            out << entry.key << '\t' << typeName(entry.type) << '\t' << entry.value << '\n';
        }
        return kDone;
    }
    if (verb == "clear") {
        settings.deleteAll();
        return saved(settings, err);
    }
    // `list` and `clear`, the verbs without a key, have returned by now, so word 1 exists.
    const std::string& key = command.words[1];
    if (verb == "set") {
        store(settings, key, *value);
        return saved(settings, err);
    }
    // Only `get` and `delete` reach this point. Deleting a missing key therefore ends with exit
    // code 1 and no save.
    auto entry = settings.entry(key);
    if (!entry) {
        return noSuchKey(err, key);
    }
    if (verb == "get") {
        out << entry->value << '\n';
        return kDone;
    }
    settings.deleteKey(key);
    return saved(settings, err);
}

}  // namespace

int runSettingsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    Log& log) {
    Command command;
    // Holds a value when there is a problem, so true means failure.
    if (auto problem = parseCommand(args, command)) {
        return usage(err, *problem);
    }
    std::optional<Value> value;
    if (command.words[0] == "set") {
        value = parseValue(command.words[2], command.words[3], err);
        // `parseValue` has already written the specific problem, so the usage text is not added.
        if (!value) {
            return kBadUsage;
        }
    }
    return run(command, value, out, err, log);
}

}  // namespace cr
