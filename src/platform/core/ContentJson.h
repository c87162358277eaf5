#pragma once
// JSON from content files, with a bound on nesting and numbers: the readers walk what they
// parse recursively, so a file nested thousands deep must be refused before it reaches them,
// and a number too large for a double is a refusal, not an unexpected exception.
#include <cstddef>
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

// Counts the lists and objects open around a SAX reader's events and refuses what
// parseContentJson refuses, at the same point of the text: `check` before every event but
// the end of a list or object, `push` after the start of one, `pop` at its end.
class JsonDepth {
public:
    void check() const {
        if (open_ > static_cast<std::size_t>(kMaxContentJsonDepth)) {
            refuse();
        }
    }
    void push() { ++open_; }
    void pop() { --open_; }
    std::size_t open() const { return open_; }

private:
    [[noreturn]] static void refuse();
    std::size_t open_ = 0;
};

// Runs `sax` over `text` as parseContentJson parses it; a number out of range becomes a
// JsonRefused. The handler checks depth itself (JsonDepth).
template <class Sax>
void saxContentJson(std::string_view text, Sax& sax) {
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::out_of_range& e) {
        throw JsonRefused(std::string("a number out of range (") + e.what() + ")");
    }
}

}  // namespace cr
