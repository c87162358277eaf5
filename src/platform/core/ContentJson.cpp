#include "platform/core/ContentJson.h"

namespace cr {

nlohmann::json parseContentJson(std::string_view text) {
    const nlohmann::json::parser_callback_t limit = [](int depth, nlohmann::json::parse_event_t,
                                                       nlohmann::json&) {
        if (depth > kMaxContentJsonDepth) {
            throw JsonRefused("nested deeper than " + std::to_string(kMaxContentJsonDepth) +
                              " levels");
        }
        return true;
    };
    try {
        return nlohmann::json::parse(text.begin(), text.end(), limit);
    } catch (const nlohmann::json::out_of_range& e) {
        throw JsonRefused(std::string("a number out of range (") + e.what() + ")");
    }
}

}  // namespace cr
