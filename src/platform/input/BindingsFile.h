#pragma once
// The reading the key and pad tables share: the file, its JSON, then the table's own reader.
// Every problem comes back as one message that starts with the file's name, and a table that
// has one gives no bindings at all.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/core/TextPosition.h"

namespace cr {

// `read(root, result.bindings)` returns the table's problem, or empty.
template <class Result, class Read>
Result parseBindingsFile(std::string_view text, std::string_view sourceName, Read read) {
    const std::string source(sourceName);
    nlohmann::json root;
    try {
        root = parseContentJson(text);
    } catch (const nlohmann::json::parse_error& e) {
        return {{}, source + ": " + describePosition(text, e.byte) + ": invalid JSON"};
    } catch (const JsonRefused& e) {
        return {{}, source + ": " + e.what()};
    }
    Result result;
    if (std::string problem = read(root, result.bindings); !problem.empty()) {
        return {{}, source + ": " + problem};
    }
    return result;
}

// `what` names the table in the message when the file cannot be opened.
template <class Result, class Parse>
Result loadBindingsFile(const std::filesystem::path& path, std::string_view what, Parse parse) {
    ContentFile read = readRegularFile(path);
    if (!read.ok()) {
        return {{}, path.string() + ": cannot open the " + std::string(what) + ": " + read.error};
    }
    return parse(read.text(), path.string());
}

}  // namespace cr
