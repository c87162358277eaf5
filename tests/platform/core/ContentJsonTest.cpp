// Content JSON: the nesting bound sits where it always has, for lists, objects, keys and
// values alike, and long lists come back whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ContentJson.h"

namespace cr {
namespace {

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// `inner` inside `levels` lists.
std::string inLists(int levels, const std::string& inner) {
    return repeated("[", levels) + inner + repeated("]", levels);
}

// `inner` as the value of a key inside `levels` objects.
std::string inObjects(int levels, const std::string& inner) {
    return repeated(R"({"a": )", levels) + inner + repeated("}", levels);
}

struct Nesting {
    const char* name;
    std::string text;
    bool accepted;
};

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
            ADD_FAILURE() << "accepted";
        } catch (const JsonRefused& e) {
            EXPECT_STREQ(e.what(), "nested deeper than 100 levels");
        }
    }
}

TEST(ContentJsonTest, ANumberBeyondADoubleIsARefusalAndBadSyntaxAParseError) {
    EXPECT_THROW(parseContentJson(R"({"a": 1e999})"), JsonRefused);
    try {
        parseContentJson("{\"a\": 1,\n}");
        ADD_FAILURE() << "accepted";
    } catch (const nlohmann::json::parse_error& e) {
        EXPECT_EQ(e.byte, 10u);  // the closing brace where a key should be
    }
}

TEST(ContentJsonTest, ALongListComesBackWholeInOrderAndTheLastOfARepeatedKeyWins) {
    std::string text = "[";
    for (int i = 0; i < 50'000; ++i) {
        text += (i > 0 ? ", " : "") + std::string(R"({"n": )") + std::to_string(i) + "}";
    }
    text += "]";
    nlohmann::json list = parseContentJson(text);
    ASSERT_EQ(list.size(), 50'000u);
    EXPECT_EQ(list[0]["n"], 0);
    EXPECT_EQ(list[31'337]["n"], 31'337);
    EXPECT_EQ(list[49'999]["n"], 49'999);

    EXPECT_EQ(parseContentJson(R"({"a": 1, "b": [true, null], "a": "two"})"),
              nlohmann::json::parse(R"({"a": "two", "b": [true, null]})"));
}

}  // namespace
}  // namespace cr
