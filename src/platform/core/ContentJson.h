#pragma once
// JSON from content files, with a bound on nesting: the readers walk what they parse
// recursively, so a file nested thousands deep must be refused before it reaches them.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace cr {

inline constexpr int kMaxContentJsonDepth = 100;

class JsonTooDeep : public std::runtime_error {
public:
    JsonTooDeep();
};

// As nlohmann::json::parse (throws its parse_error on bad syntax); throws JsonTooDeep for
// nesting deeper than kMaxContentJsonDepth.
nlohmann::json parseContentJson(std::string_view text);

}  // namespace cr
