#include "platform/core/ContentJson.h"

#include <string>

namespace cr {

JsonTooDeep::JsonTooDeep()
    : std::runtime_error("nested deeper than " + std::to_string(kMaxContentJsonDepth) + " levels") {
}

nlohmann::json parseContentJson(std::string_view text) {
    const nlohmann::json::parser_callback_t limit = [](int depth, nlohmann::json::parse_event_t,
                                                       nlohmann::json&) {
        if (depth > kMaxContentJsonDepth) {
            throw JsonTooDeep();
        }
        return true;
    };
    return nlohmann::json::parse(text.begin(), text.end(), limit);
}

}  // namespace cr
