#pragma once
// JSON from content files, with a bound on nesting and numbers: the readers walk what they
// parse recursively, so a file nested thousands deep must be refused before it reaches them,
// and a number too large for a double is a refusal, not an unexpected exception.
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace cr {

inline constexpr int kMaxContentJsonDepth = 100;

class JsonRefused : public std::runtime_error {
public:
    explicit JsonRefused(const std::string& why) : std::runtime_error(why) {}
};

// As nlohmann::json::parse (throws its parse_error on bad syntax); throws JsonRefused for
// nesting deeper than kMaxContentJsonDepth or a number out of range.
nlohmann::json parseContentJson(std::string_view text);

// The value of a hexadecimal digit (either case), or -1.
int hexDigitValue(char c);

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

namespace json_detail {

// A number's nearest double, as strtod gives it; the quicker reader first.
inline double toDouble(const std::string& token) {
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error == std::errc() && end == token.data() + token.size()) {
        return value;
    }
    return std::strtod(token.c_str(), nullptr);  // out of range: its zero or infinity
}

// The library parser's number rules: a whole number is unsigned, or signed when negative,
// unless it does not fit; then, like every other number, a double.
template <class Sax>
bool number(Sax& sax, std::string& token) {
    const bool whole = token.find_first_of(".eE") == std::string::npos;
    if (whole) {
        char* end = nullptr;
        errno = 0;
        if (token.front() == '-') {
            const long long x = std::strtoll(token.c_str(), &end, 10);
            if (errno == 0) {
                return sax.number_integer(static_cast<nlohmann::json::number_integer_t>(x));
            }
        } else {
            const unsigned long long x = std::strtoull(token.c_str(), &end, 10);
            if (errno == 0) {
                return sax.number_unsigned(static_cast<nlohmann::json::number_unsigned_t>(x));
            }
        }
    }
    return sax.number_float(toDouble(token), token);
}

void readString(const char*& at, std::string& out);

// Pieces of the quick reader's grammar; each advances past what it accepts.
bool cDecimalPoint();
bool scanString(const unsigned char*& at, const unsigned char* end);
bool scanNumber(const unsigned char*& at, const unsigned char* end);
bool scanWord(const unsigned char*& at, const unsigned char* end, std::string_view word);

// The quick reader, for text that is one JSON value, well-formed, with no byte order mark,
// every number finite and the C locale's decimal point: it checks each piece and sends the
// event the library's parser would send at once. False as soon as it meets anything else;
// the events sent until then must be thrown away and the text read again by the library
// (librarySax), so every error keeps the library's message and position. True once the text
// is read, or the handler asked to stop.
template <class Sax>
bool quickSax(std::string_view text, Sax& sax) {
    if (!cDecimalPoint()) {
        return false;
    }
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = at + text.size();
    std::vector<bool> inObject;
    std::string buffer;
    constexpr auto kUnknownSize = static_cast<std::size_t>(-1);
    enum class Next { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose };
    Next next = Next::Value;
    // A string already checked, decoded into `buffer`.
    auto decode = [&buffer, &at](const unsigned char* start) {
        const char* from = reinterpret_cast<const char*>(start);
        const char* to = reinterpret_cast<const char*>(at);
        if (std::memchr(from, '\\', static_cast<std::size_t>(to - from)) == nullptr) {
            buffer.assign(from + 1, to - 1);  // nothing escaped: the bytes between the quotes
        } else {
            readString(from, buffer);
        }
    };
    for (;;) {
        while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) {
            ++at;
        }
        if (at == end) {
            return false;
        }
        const unsigned char c = *at;
        const unsigned char* const start = at;
        bool value = false;  // a whole value just ended
        switch (next) {
            case Next::ValueOrClose:
                if (c == ']') {
                    ++at;
                    inObject.pop_back();
                    if (!sax.end_array()) {
                        return true;
                    }
                    value = true;
                    break;
                }
                [[fallthrough]];
            case Next::Value:
                if (c == '{') {
                    ++at;
                    if (!sax.start_object(kUnknownSize)) {
                        return true;
                    }
                    inObject.push_back(true);
                    next = Next::KeyOrClose;
                    break;
                }
                if (c == '[') {
                    ++at;
                    if (!sax.start_array(kUnknownSize)) {
                        return true;
                    }
                    inObject.push_back(false);
                    next = Next::ValueOrClose;
                    break;
                }
                value = true;
                if (c == '"') {
                    if (!scanString(at, end)) {
                        return false;
                    }
                    decode(start);
                    if (!sax.string(buffer)) {
                        return true;
                    }
                } else if (c == 't' || c == 'f' || c == 'n') {
                    if (!scanWord(at, end, c == 't' ? "true" : c == 'f' ? "false" : "null")) {
                        return false;
                    }
                    if (!(c == 'n' ? sax.null() : sax.boolean(c == 't'))) {
                        return true;
                    }
                } else {
                    if (!scanNumber(at, end)) {
                        return false;
                    }
                    buffer.assign(start, at);
                    if (!number(sax, buffer)) {
                        return true;
                    }
                }
                break;
            case Next::KeyOrClose:
                if (c == '}') {
                    ++at;
                    inObject.pop_back();
                    if (!sax.end_object()) {
                        return true;
                    }
                    value = true;
                    break;
                }
                [[fallthrough]];
            case Next::Key:
                if (c != '"' || !scanString(at, end)) {
                    return false;
                }
                decode(start);
                if (!sax.key(buffer)) {
                    return true;
                }
                next = Next::Colon;
                break;
            case Next::Colon:
                if (c != ':') {
                    return false;
                }
                ++at;
                next = Next::Value;
                break;
            case Next::CommaOrClose: {
                ++at;
                const bool object = inObject.back();
                if (c == ',') {
                    next = object ? Next::Key : Next::Value;
                } else if (c == (object ? '}' : ']')) {
                    inObject.pop_back();
                    if (!(object ? sax.end_object() : sax.end_array())) {
                        return true;
                    }
                    value = true;
                } else {
                    return false;
                }
                break;
            }
        }
        if (value) {
            if (inObject.empty()) {
                while (at != end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r')) {
                    ++at;
                }
                return at == end;
            }
            next = Next::CommaOrClose;
        }
    }
}

// The library's parser, a number out of range becoming a JsonRefused.
// Takes every event and keeps nothing: the quick reader alone, as a check.
struct IgnoredEvents {
    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(nlohmann::json::number_integer_t) { return true; }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
    bool number_float(double, const std::string&) { return true; }
    bool string(std::string&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(std::string&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
};

// True when the quick reader reads all of `text`: the library would read it to the same
// document, and a writer may pass it on as it stands.
inline bool plainJson(std::string_view text) {
    IgnoredEvents ignored;
    return quickSax(text, ignored);
}

template <class Sax>
void librarySax(std::string_view text, Sax& sax) {
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::out_of_range& e) {
        throw JsonRefused(std::string("a number out of range (") + e.what() + ")");
    }
}

}  // namespace json_detail

}  // namespace cr
