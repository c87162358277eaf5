#pragma once
// The three pages the main menu opens, kept in a content file so that they change without a
// build: {"developerPage": "...", "gamePage": "...", "privacyPolicy": "..."}.
#include <string>

#include "platform/core/FieldCodec.h"

namespace cr {

struct WebAddresses {
    std::string developerPage;
    std::string gamePage;
    std::string privacyPolicy;
};

// A scene file names the content file ("links/web.json"); it is read while the scene loads,
// and a missing file, key or a non-web address is a load error.
template <>
struct FieldCodec<WebAddresses> {
    static std::string typeName() { return "web address file"; }
    static void read(WebAddresses& value, const nlohmann::json& j, FieldContext& context);
};

// The addresses in a file's text; throws FieldError naming what is wrong.
WebAddresses parseWebAddresses(const std::string& text, const std::string& fileName);

}  // namespace cr
