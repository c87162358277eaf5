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

// True when `text` is one JSON value the quick reader below gives the same events for as the
// library's parser: well-formed, no byte order mark, every number finite, the C locale's
// decimal point. Anything else (every error included) goes to the library's parser, so its
// messages and positions are what the reader reports.
bool plainJson(std::string_view text);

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

// Walks text that plainJson accepted, sending the events the library's parser sends.
template <class Sax>
void plainSax(std::string_view text, Sax& sax) {
    const char* at = text.data();
    const char* const end = at + text.size();
    std::vector<bool> inObject;  // per open list or object
    bool expectKey = false;
    std::string buffer;
    constexpr auto kUnknownSize = static_cast<std::size_t>(-1);
    while (at != end) {
        switch (*at) {
            case ' ':
            case '\t':
            case '\n':
            case '\r':
            case ':':
                ++at;
                break;
            case ',':
                expectKey = inObject.back();
                ++at;
                break;
            case '{':
                ++at;
                if (!sax.start_object(kUnknownSize)) {
                    return;
                }
                inObject.push_back(true);
                expectKey = true;
                break;
            case '[':
                ++at;
                if (!sax.start_array(kUnknownSize)) {
                    return;
                }
                inObject.push_back(false);
                break;
            case '}':
            case ']': {
                const bool object = *at++ == '}';
                inObject.pop_back();
                if (!(object ? sax.end_object() : sax.end_array())) {
                    return;
                }
                break;
            }
            case '"':
                readString(at, buffer);
                if (expectKey) {
                    expectKey = false;
                    if (!sax.key(buffer)) {
                        return;
                    }
                } else if (!sax.string(buffer)) {
                    return;
                }
                break;
            case 't':
                at += 4;
                if (!sax.boolean(true)) {
                    return;
                }
                break;
            case 'f':
                at += 5;
                if (!sax.boolean(false)) {
                    return;
                }
                break;
            case 'n':
                at += 4;
                if (!sax.null()) {
                    return;
                }
                break;
            default: {
                const char* start = at;
                while (at != end && (*at == '-' || *at == '+' || *at == '.' || *at == 'e' ||
                                     *at == 'E' || (*at >= '0' && *at <= '9'))) {
                    ++at;
                }
                buffer.assign(start, at);
                if (!number(sax, buffer)) {
                    return;
                }
                break;
            }
        }
    }
}

// plainJson and plainSax in one pass: checks each piece and sends its event at once. False
// as soon as it meets what plainJson refuses; the events sent until then must be thrown
// away and the text read again by the library (librarySax). True once the text is read, or
// the handler asked to stop.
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
template <class Sax>
void librarySax(std::string_view text, Sax& sax) {
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const nlohmann::json::out_of_range& e) {
        throw JsonRefused(std::string("a number out of range (") + e.what() + ")");
    }
}

}  // namespace json_detail

// Runs `sax` over `text` as parseContentJson parses it; a number out of range becomes a
// JsonRefused. The handler checks depth itself (JsonDepth).
template <class Sax>
void saxContentJson(std::string_view text, Sax& sax) {
    // Content is almost always plain: a quick reader gives its events; the library's parser
    // takes the rest and reports the errors.
    if (json_detail::plainJson(text)) {
        json_detail::plainSax(text, sax);
        return;
    }
    json_detail::librarySax(text, sax);
}

}  // namespace cr
