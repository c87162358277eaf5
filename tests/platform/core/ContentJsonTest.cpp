// Content JSON: the nesting bound sits where it always has, for lists, objects, keys and
// values alike, and long lists come back whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/ContentJson.h"

namespace cr {
namespace {

// Returns an empty string when times is zero.
std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// `inner` inside `levels` lists.
std::string inLists(int levels, const std::string& inner) {
    // Two levels around 1 give [[1]]. An empty inner text leaves the innermost list empty.
    return repeated("[", levels) + inner + repeated("]", levels);
}

// `inner` as the value of a key inside `levels` objects.
std::string inObjects(int levels, const std::string& inner) {
    // Two levels around 1 give {"a": {"a": 1}}. Unlike with lists, inner must not be empty,
    // because a key needs a value.
    return repeated(R"({"a": )", levels) + inner + repeated("}", levels);
}

struct Nesting {
    const char* name;
    std::string text;
    bool accepted;
};

// Content may sit inside at most 100 containers. A 101st may open as long as it stays empty, and
// it is refused once it holds a key, a value or another container. inObjects(99, ...) around an
// object with a key makes 100 objects and passes; starting from 100 makes 101 and fails. In the
// last case the outer list adds a level to the 101 inside it, and the values before them make no
// difference.
TEST(ContentJsonTest, NestingIsRefusedPastTheBoundAndNotBefore) {
    const std::vector<Nesting> cases = {
        {"a value inside 100 lists", inLists(100, "1"), true},
        {"a value inside 101 lists", inLists(101, "1"), false},
        {"an empty list as the 101st", inLists(101, ""), true},
        {"an empty list as the 102nd", inLists(102, ""), false},
        {"a key inside 100 objects", inObjects(99, R"({"a": 1})"), true},
        {"a key inside 101 objects", inObjects(100, R"({"a": 1})"), false},
        {"an empty object as the 101st", inObjects(100, "{}"), true},
        {"a deep list in a long one", "[1, 2, " + inLists(101, "3") + "]", false},
    };
    for (const Nesting& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.accepted) {
            EXPECT_NO_THROW(parseContentJson(c.text));
            continue;
        }
        try {
            parseContentJson(c.text);
            // Reached only when nothing was thrown. The try block is used instead of EXPECT_THROW
            // so that the message can be compared as well.
            ADD_FAILURE() << "accepted";
        } catch (const JsonRefused& e) {
            EXPECT_STREQ(e.what(), "nested deeper than 100 levels");
        }
    }
}

TEST(ContentJsonTest, ANumberBeyondADoubleIsARefusalAndBadSyntaxAParseError) {
    // The number is valid JSON but too large for a double, so it gets the refusal type and not the
    // library's syntax error.
    EXPECT_THROW(parseContentJson(R"({"a": 1e999})"), JsonRefused);
    try {
        parseContentJson("{\"a\": 1,\n}");
        ADD_FAILURE() << "accepted";
    } catch (const nlohmann::json::parse_error& e) {
        // Bytes are counted from one: the comma is the eighth, the line break the ninth and the
        // brace the tenth.
        EXPECT_EQ(e.byte, 10u);  // the closing brace where a key should be
    }
}

TEST(ContentJsonTest, ALongListComesBackWholeInOrderAndTheLastOfARepeatedKeyWins) {
    std::string text = "[";
    for (int i = 0; i < 50'000; ++i) {
        // Each element carries its own index, so a lost, doubled or moved element shows up as a
        // wrong number at its place.
        text += (i > 0 ? ", " : "") + std::string(R"({"n": )") + std::to_string(i) + "}";
    }
    text += "]";
    nlohmann::json list = parseContentJson(text);
    ASSERT_EQ(list.size(), 50'000u);
    EXPECT_EQ(list[0]["n"], 0);
    EXPECT_EQ(list[31'337]["n"], 31'337);
    EXPECT_EQ(list[49'999]["n"], 49'999);

    // Here "a" changes from a number to a string, so the later value has to replace the earlier
    // one, type included.
    EXPECT_EQ(parseContentJson(R"({"a": 1, "b": [true, null], "a": "two"})"),
              nlohmann::json::parse(R"({"a": "two", "b": [true, null]})"));
}

// Every event a reader sees, in order, with the kind of each number and its text.
class EventLog {
public:
    // The readers are compared through this list, so two events that should count as different
    // must produce different text.
    std::vector<std::string> events;
    bool null() { return note("null"); }
    bool boolean(bool v) { return note(v ? "true" : "false"); }
    bool number_integer(nlohmann::json::number_integer_t v) {
        return note("int " + std::to_string(v));
    }
    bool number_unsigned(nlohmann::json::number_unsigned_t v) {
        return note("unsigned " + std::to_string(v));
    }
    // Keeps the text beside the value, because spellings such as 1e3 and 1000.0 give the same
    // double but are different events.
    bool number_float(nlohmann::json::number_float_t v, const std::string& text) {
        return note("float " + nlohmann::json(v).dump() + " " + text);
    }
    // Dumping the string adds quotes and escapes, so control characters and zero characters stay
    // visible in the log.
    bool string(std::string& v) { return note("string " + nlohmann::json(v).dump()); }
    bool binary(nlohmann::json::binary_t&) { return note("binary"); }
    bool key(std::string& k) { return note("key " + nlohmann::json(k).dump()); }
    // The announced size is part of the event, so both readers have to pass the same number for
    // it, even when the count is not known at the opening bracket.
    bool start_object(std::size_t n) { return note("{" + std::to_string(n)); }
    bool end_object() { return note("}"); }
    bool start_array(std::size_t n) { return note("[" + std::to_string(n)); }
    bool end_array() { return note("]"); }
    // A template, so it takes whichever exception type the library reports and keeps its message
    // as an event.
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        return note(std::string("error ") + e.what());
    }

private:
    // Returning true tells the reader to go on; false would stop it at the first event.
    bool note(std::string event) {
        events.push_back(std::move(event));
        return true;
    }
};

// The quick reader must be invisible: for every text, the same events and the same document
// or error as the library's own parser.
TEST(ContentJsonTest, EveryTextReadsExactlyAsTheLibraryReadsIt) {
    // The plain texts must stay together at the front, since the loop tells the two groups apart
    // by index alone. The last entry gives its length explicitly because it contains a zero
    // character, where a plain literal would be cut off.
    const std::vector<std::string> texts = {
        R"({"name": "Car0", "position": [0, 1.5, -2], "active": true, "tag": null})",
        R"([0, -0, 1, -1, 18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 0.1, -0.0, 1e3, 1E-3, 2.5e+2, 1e-400, 123456789012345678901234])",
        R"([5e-324, 2.2250738585072011e-308, 4.9406564584124654e-324, 0.30000000000000004,
            1.7976931348623157e308, 123.456e-2, 9007199254740993.0, -1.5e-310, 0.1e1, 1e22])",
        R"(["", "a\"b\\c\/d", "\b\f\n\r\t", "\u0041\u00e9\u20ac\u0000", "é — ✓ 😀"])",
        R"({"a": {}, "b": [], "c": [{}, [[]]], "a": 2})", " \t\r\n{ \"k\" : [ 1 , 2 ] } \n",
        "\"alone\"", "7", "true", "null",
        // What the quick reader leaves to the library, errors included:
        "", "   ", "{", "[1,]", R"({"a" 1})", R"({"a": 1,})", "[01]", "[1.]", "[.5]", "[+1]",
        "[1e]", "[-]", "tru", "nul", "[1] x", R"(["\ud83d\ude00"])", R"(["\ud800"])", R"(["\x"])",
        "[\"a\nb\"]", "[\"\xff\"]", "[\"\xc3\"]", "[\"\xed\xa0\x80\"]", "[1e999]", "[-1e400]",
        "\xef\xbb\xbf[1]", "{\"a\":1}}", "[1]]", "[}", "{]", "{1:2}", std::string("[1,\0 2]", 7)};
    // Has to grow with each text added to the plain group.
    constexpr std::size_t kPlain = 10;  // the texts above the errors
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        SCOPED_TRACE(text);
        EventLog library;
        try {
            nlohmann::json::sax_parse(text, &library);
        } catch (const nlohmann::json::out_of_range& e) {
            library.events.push_back(std::string("refused ") + e.what());
        }
        // The quick reader reads exactly the plain texts, and what it sent before giving up
        // on one is where the library starts too.
        EventLog onePass;
        // quickSax reports whether it read the whole text itself, and plainJson must give the same
        // verdict.
        EXPECT_EQ(json_detail::quickSax(text, onePass), i < kPlain);
        EXPECT_EQ(json_detail::plainJson(text), i < kPlain);
        if (i < kPlain) {
            EXPECT_EQ(onePass.events, library.events);
        } else {
            // An assertion, because std::equal below walks as many library events as there are
            // quick ones and would run past the end if the quick reader had sent more.
            ASSERT_LE(onePass.events.size(), library.events.size());
            EXPECT_TRUE(
                std::equal(onePass.events.begin(), onePass.events.end(), library.events.begin()));
        }
        // Compares the finished documents as text. Failures are turned into text too, so a parse
        // error has to match the library's message word for word.
        std::string mine, theirs;
        try {
            mine = parseContentJson(text).dump();
        } catch (const nlohmann::json::exception& e) {
            mine = std::string("error ") + e.what();
        } catch (const JsonRefused&) {
            // A refusal has its own type and wording, so both sides are reduced to the same word
            // before they are compared.
            mine = "refused";
        }
        // out_of_range derives from the library's general exception, so its handler must come
        // first; otherwise [1e999] would give an error text here and never match the refusal.
        try {
            theirs = nlohmann::json::parse(text).dump();
        } catch (const nlohmann::json::out_of_range&) {
            theirs = "refused";
        } catch (const nlohmann::json::exception& e) {
            theirs = std::string("error ") + e.what();
        }
        EXPECT_EQ(mine, theirs);
    }
}

}  // namespace
}  // namespace cr
