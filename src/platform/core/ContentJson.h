#pragma once
// JSON from content files, with a bound on nesting and numbers: the readers walk what they
// parse recursively, so a file nested thousands deep must be refused before it reaches them,
// and a number too large for a double is a refusal, not an unexpected exception.
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cr {

inline constexpr int kMaxContentJsonDepth = 100;

class JsonRefused : public std::runtime_error {
public:
    explicit JsonRefused(const std::string& why) : std::runtime_error(why) {}
};

// As nlohmann::json::parse (throws its parse_error on bad syntax); throws JsonRefused for
// nesting deeper than kMaxContentJsonDepth or a number out of range.
nlohmann::json parseContentJson(std::string_view text);

}  // namespace cr
