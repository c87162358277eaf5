// Curves as content writes them: values at and between keys in both tangent modes, the held
// ends, and the errors a broken curve reports.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Curve.h"

namespace cr {
namespace {

// Turns short JSON texts into curves through the field codec and compares sampled values, or the
// error's message, with results worked out by hand. The codec asks for a context that can look up
// objects and components; these curves refer to none, so the stub's two resolvers throw and a
// content path comes back unchanged. read() joins codec and stub, and errorOf() wraps it so that a
// table can compare messages as text.
class NoReferences : public FieldContext {
public:
    GameObject& resolveObject(const std::string&) override { throw FieldError("none"); }
    Behaviour& resolveComponent(const std::string&, const std::function<bool(const Behaviour&)>&,
                                const std::function<std::string()>&) override {
        throw FieldError("none");
    }
    std::string contentPath(const std::string& relative) override { return relative; }
};

Curve read(const char* text) {
    NoReferences context;
    Curve curve;
    FieldCodec<Curve>::read(curve, nlohmann::json::parse(text), context);
    return curve;
}

std::string errorOf(const char* text) {
    try {
        // Only FieldError becomes text. Malformed JSON throws the parser's own exception, which
        // passes through and fails the test.
        read(text);
    } catch (const FieldError& e) {
        return e.what();
    }
    return "";
}

TEST(CurveTest, LinearCurvesAreStraightBetweenKeysAndHoldTheirEnds) {
    const Curve c = read(R"({"keys": [[0, 1], [10, 0.5], [30, 0.1]], "tangents": "linear"})");
    struct Case {
        float time, value;
    };
    // Time 5 lies halfway from 1 to 0.5, giving 0.75; time 20 lies halfway from 0.5 to 0.1, giving
    // 0.3. Times -5 and 1000 lie outside the keys.
    for (Case k : {Case{-5, 1}, Case{0, 1}, Case{5, 0.75f}, Case{10, 0.5f}, Case{20, 0.3f},
                   Case{30, 0.1f}, Case{1000, 0.1f}}) {
        EXPECT_NEAR(c.evaluate(k.time), k.value, 1e-6f) << "at " << k.time;
    }
}

TEST(CurveTest, SmoothCurvesEaseAtTheEndsAndPassThroughEveryKey) {
    const Curve c = read(R"([[0, 0], [1, 1]])");  // a plain key list is smooth
    EXPECT_EQ(c.mode(), Curve::Tangents::Smooth);
    EXPECT_FLOAT_EQ(c.evaluate(0.5f), 0.5f);
    EXPECT_NEAR(c.evaluate(0.25f), 0.15625f, 1e-6f) << "flat ends: 3s^2 - 2s^3";
    EXPECT_FLOAT_EQ(c.evaluate(2), 1);

    const Curve three = read(R"({"keys": [[0, 0], [1, 2], [3, 2]]})");
    EXPECT_FLOAT_EQ(three.evaluate(1), 2);
    // The middle key's slope is the one across its neighbours: (2 - 0) / 3.
    const float h = 1e-3f;
    EXPECT_NEAR((three.evaluate(1 + h) - three.evaluate(1 - h)) / (2 * h), 2.0f / 3, 1e-2f);
    // The stretch from 1 to 3 starts with slope 2/3 and ends flat, so the cubic gives 2 + 2 *
    // (2/3) / 8 at its middle, about 2.17.
    EXPECT_GT(three.evaluate(2), 2.0f) << "a smooth curve may overshoot between level keys";
}

TEST(CurveTest, GivenTangentsWinOverTheMode) {
    const Curve c = read(
        R"({"keys": [{"time": 0, "value": 0, "outTangent": 0},
                     {"time": 2, "value": 2, "inTangent": 0}], "tangents": "linear"})");
    EXPECT_FLOAT_EQ(c.evaluate(1), 1);
    // A quarter of the way along, 3s^2 - 2s^3 is 0.15625, and the rise of 2 makes it 0.3125; the
    // straight line would give 0.5. The midpoint above is 1 either way, so this sample tells them
    // apart.
    EXPECT_NEAR(c.evaluate(0.5f), 0.3125f, 1e-6f) << "flat start instead of the straight line";
}

TEST(CurveTest, EmptyAndSingleKeyCurvesAreConstant) {
    EXPECT_EQ(Curve().evaluate(3), 0);
    const Curve one = read(R"([[4, 7]])");
    EXPECT_EQ(one.evaluate(-1), 7);
    EXPECT_EQ(one.evaluate(4), 7);
    EXPECT_EQ(one.evaluate(9), 7);
}

TEST(CurveTest, BrokenCurvesSayWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Keys count from zero, and a time out of order is reported at the later key of the pair. 1e39
    // is valid JSON but above the largest float, about 3.4e38.
    for (Case c : {
             Case{R"([[0, 1], [0, 2]])", "keys[1]: times must increase from key to key"},
             Case{R"([[1, 1], [0, 2]])", "keys[1]: times must increase from key to key"},
             Case{R"([[0, 1, 2]])", "keys[0]: expected [time, value]"},
             Case{R"([[0, "a"]])", "keys[0] value: expected a finite number"},
             Case{R"([[0, 1], [1e39, 2]])", "keys[1] time: number out of range for float"},
             Case{R"([{"time": 0, "value": 1, "inTangent": -1e39}])",
                  "keys[0] inTangent: number out of range for float"},
             Case{R"([{"time": 0}])", "keys[0]: needs \"time\" and \"value\""},
             Case{R"([{"time": 0, "value": 1, "slope": 2}])", "keys[0]: unknown field \"slope\""},
             Case{R"({"keys": [], "tangents": "curly"})",
                  "tangents: expected \"linear\" or \"smooth\""},
             Case{R"({"points": []})", "unknown curve field \"points\""},
             Case{R"(3)", "expected a curve {\"keys\": [[time, value], ...]} or a list of keys"},
         }) {
        EXPECT_EQ(errorOf(c.text), c.error) << c.text;
    }
}

}  // namespace
}  // namespace cr
