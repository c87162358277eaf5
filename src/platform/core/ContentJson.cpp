/*
 * Parses content JSON in at most two passes. The quick reader validates the text and feeds a
 * document builder as it goes; if it meets something it does not take, the half-built document is
 * dropped and the library starts over from the first byte. Both passes use the same kind of
 * builder, which counts open lists and objects and throws when they nest too deep. The scan
 * functions check and advance a cursor, while readString decodes without checking, so it may only
 * run on a string scanString has accepted.
 */
#include "platform/core/ContentJson.h"

#include <clocale>
#include <cmath>

namespace cr {

namespace {

using json = nlohmann::json;

// The whole document, with the depth bound. Not the parser's filtering callback: that one
// looks through the enclosing list after every object, which makes a long list quadratic.
class BoundedDom {
public:
    // Events write straight into `root`: it must outlive this object and is left part-filled when
    // reading is abandoned.
    explicit BoundedDom(json& root) : dom_(root) {}

    bool null() {
        return value([&] { return dom_.null(); });
    }
    bool boolean(bool v) {
        return value([&] { return dom_.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        return value([&] { return dom_.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return value([&] { return dom_.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& s) {
        return value([&] { return dom_.number_float(v, s); });
    }
    bool string(json::string_t& v) {
        return value([&] { return dom_.string(v); });
    }
    bool binary(json::binary_t& v) {
        return value([&] { return dom_.binary(v); });
    }
    bool key(json::string_t& k) {
        return value([&] { return dom_.key(k); });
    }
    bool start_object(std::size_t n) {
        // Checked before counting, so with a limit of 100 the 101st nested list still opens.
        // Anything inside it is refused, but it may close if empty.
        depth_.check();
        depth_.push();
        return dom_.start_object(n);
    }
    bool end_object() {
        depth_.pop();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        depth_.check();
        depth_.push();
        return dom_.start_array(n);
    }
    bool end_array() {
        depth_.pop();
        return dom_.end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        // The deduced type keeps the library's concrete exception, which lets librarySax catch
        // out_of_range and turn it into JsonRefused.
        throw e;
    }

private:
    template <class F>
    bool value(F&& add) {
        depth_.check();
        return add();
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    JsonDepth depth_;
};

}  // namespace

namespace json_detail {

namespace {

bool digit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Four hex digits; -1 if they are not.
int hex4(const unsigned char* at) {
    // The caller guarantees four readable bytes. "00e9" runs 0, 0, 14, 14 * 16 + 9 = 233.
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int h = hexDigitValue(static_cast<char>(at[i]));
        if (h < 0) {
            return -1;
        }
        value = value * 16 + h;
    }
    return value;
}

// One well-formed UTF-8 sequence starting at a byte of 0x80 or more; advances past it.
bool utf8(const unsigned char*& at, const unsigned char* end) {
    const unsigned char c = *at;
    int more = 0;
    // `low` and `high` bound the second byte only. The narrowed cases shut out overlong forms (E0,
    // F0), surrogates (ED) and code points above U+10FFFF (F4).
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        more = 1;
    } else if (c == 0xE0) {
        more = 2, low = 0xA0;
    } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
        more = 2;
    } else if (c == 0xED) {
        more = 2, high = 0x9F;
    } else if (c == 0xF0) {
        more = 3, low = 0x90;
    } else if (c >= 0xF1 && c <= 0xF3) {
        more = 3;
    } else if (c == 0xF4) {
        more = 3, high = 0x8F;
    } else {
        // Stray continuation bytes, C0 and C1 (always overlong) and F5 upwards.
        return false;
    }
    // `end - at` counts the lead byte too: with `more` at 2, three bytes must remain.
    if (end - at <= more) {
        return false;
    }
    for (int i = 1; i <= more; ++i) {
        const unsigned char b = at[i];
        if (b < (i == 1 ? low : 0x80) || b > (i == 1 ? high : 0xBF)) {
            return false;
        }
    }
    at += more + 1;
    return true;
}

}  // namespace

// A string from its opening quote; advances past the closing one. Escaped surrogates are
// left to the library.
bool scanString(const unsigned char*& at, const unsigned char* end) {
    ++at;
    while (at != end) {
        const unsigned char c = *at;
        if (c == '"') {
            ++at;
            return true;
        }
        // JSON allows control characters in a string only in escaped form.
        if (c < 0x20) {
            return false;
        }
        if (c == '\\') {
            if (end - at < 2) {
                return false;
            }
            const unsigned char e = at[1];
            if (e == 'u') {
                // Backslash, u and four digits: six bytes, checked before hex4 reads them.
                if (end - at < 6) {
                    return false;
                }
                const int code = hex4(at + 2);
                // A surrogate is half of a pair, and appendUtf8 encodes one unit at a time.
                if (code < 0 || (code >= 0xD800 && code <= 0xDFFF)) {
                    return false;
                }
                at += 6;
            } else if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' ||
                       e == 'r' || e == 't') {
                at += 2;
            } else {
                return false;
            }
        } else if (c >= 0x80) {
            if (!utf8(at, end)) {
                return false;
            }
        } else {
            ++at;
        }
    }
    // The text ended before the closing quote.
    return false;
}

// A number by the JSON grammar whose value is finite; advances past it.
bool scanNumber(const unsigned char*& at, const unsigned char* end) {
    const unsigned char* start = at;
    if (at != end && *at == '-') {
        ++at;
    }
    if (at == end || !digit(*at)) {
        return false;
    }
    // A leading zero stands alone: for "012" the scan stops after the 0, and quickSax then refuses
    // the 1 because it expects a comma or a close.
    if (*at == '0') {
        ++at;
    } else {
        while (at != end && digit(*at)) {
            ++at;
        }
    }
    if (at != end && *at == '.') {
        ++at;
        if (at == end || !digit(*at)) {
            return false;
        }
        while (at != end && digit(*at)) {
            ++at;
        }
    }
    bool exponent = false;
    if (at != end && (*at == 'e' || *at == 'E')) {
        exponent = true;
        ++at;
        if (at != end && (*at == '+' || *at == '-')) {
            ++at;
        }
        if (at == end || !digit(*at)) {
            return false;
        }
        while (at != end && digit(*at)) {
            ++at;
        }
    }
    if (exponent || at - start > 300) {
        // Only these can be too large for a double; the library refuses those.
        const std::string token(start, at);
        if (!std::isfinite(toDouble(token))) {
            return false;
        }
    }
    return true;
}

bool scanWord(const unsigned char*& at, const unsigned char* end, std::string_view word) {
    // The length is compared first so that the view never reaches past `end`. What follows the
    // word is not looked at; "truex" fails at quickSax's next step.
    if (static_cast<std::size_t>(end - at) < word.size() ||
        std::string_view(reinterpret_cast<const char*>(at), word.size()) != word) {
        return false;
    }
    at += word.size();
    return true;
}

namespace {

void appendUtf8(std::string& out, unsigned code) {
    // 0xE9 becomes C3 A9. Codes come from four hex digits, so they end at 0xFFFF and three bytes
    // are enough.
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

}  // namespace

bool cDecimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point != nullptr && point[0] == '.' && point[1] == '\0';
}

// There is no end pointer: the loop relies on the closing quote and complete escapes that
// scanString has verified.
void readString(const char*& at, std::string& out) {
    out.clear();
    ++at;
    for (;;) {
        const char* run = at;
        while (*at != '"' && *at != '\\') {
            ++at;
        }
        // Unescaped stretches are copied in one go, up to the next quote or backslash.
        out.append(run, at);
        if (*at == '"') {
            ++at;
            return;
        }
        const char e = at[1];
        at += 2;
        switch (e) {
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u':
                // `at` is already past the backslash and the u, so it points at the first digit.
                appendUtf8(out,
                           static_cast<unsigned>(hex4(reinterpret_cast<const unsigned char*>(at))));
                at += 4;
                break;
            default:  // quote, backslash, slash
                out.push_back(e);
                break;
        }
    }
}

}  // namespace json_detail

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

void JsonDepth::refuse() {
    throw JsonRefused("nested deeper than " + std::to_string(kMaxContentJsonDepth) + " levels");
}

json parseContentJson(std::string_view text) {
    json document;
    {
        // Excessive depth throws JsonRefused from here directly, without a second pass. BoundedDom
        // throws instead of asking to stop, so true means the whole text was read.
        BoundedDom quick(document);
        if (json_detail::quickSax(text, quick)) {
            return document;
        }
    }
    // Not plain: what the quick reader built goes, and the library reads it all again.
    document = json();
    // A fresh builder is needed: the first one's depth count and position belong to the abandoned
    // document.
    BoundedDom sax(document);
    json_detail::librarySax(text, sax);
    return document;
}

}  // namespace cr
