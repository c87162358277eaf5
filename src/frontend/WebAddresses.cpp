/*
 * Turns a path in a scene field into three checked web addresses. The codec resolves the path and
 * reads the file, the parser checks the JSON, and addressAt checks each entry. Problems surface as
 * FieldError, and the field is assigned after all three addresses have passed.
 */
#include "frontend/WebAddresses.h"

#include <filesystem>

#include "platform/app/App.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"

namespace cr {

namespace {

std::string addressAt(const nlohmann::json& root, const char* key, const std::string& fileName) {
    auto it = root.find(key);
    if (it == root.end() || !it->is_string()) {
        throw FieldError(fileName + ": \"" + key + "\" must be a web address text");
    }
    std::string url = it->get<std::string>();
    if (!isWebAddress(url)) {
        throw FieldError(fileName + ": \"" + key + "\" is not an http(s) address");
    }
    return url;
}

}  // namespace

WebAddresses parseWebAddresses(const std::string& text, const std::string& fileName) {
    nlohmann::json root;
    try {
        // Rethrown as FieldError so that the message names the file.
        root = parseContentJson(text);
    } catch (const std::exception& e) {
        throw FieldError(fileName + ": " + e.what());
    }
    // Without this test an array would be reported as a missing "developerPage", because find on a
    // non-object gives end().
    if (!root.is_object()) {
        throw FieldError(fileName + ": expected an object of web addresses");
    }
    // Braces evaluate in order, so the first bad key is the one reported; the order must match the
    // struct's fields, which are all strings and would swap silently.
    return {addressAt(root, "developerPage", fileName), addressAt(root, "gamePage", fileName),
            addressAt(root, "privacyPolicy", fileName)};
}

void FieldCodec<WebAddresses>::read(WebAddresses& value, const nlohmann::json& j,
                                    FieldContext& context) {
    if (!j.is_string()) {
        throw FieldError("expected the path of a web address file (\"links/web.json\")");
    }
    const std::string relative = j.get<std::string>();
    const std::filesystem::path path(context.contentPath(relative));
    ContentFile file = readContentFile(path.parent_path(), path.filename().string());
    if (!file.ok()) {
        throw FieldError("\"" + relative + "\": " + file.error);
    }
    value = parseWebAddresses(std::string(file.bytes.begin(), file.bytes.end()), relative);
}

}  // namespace cr
