// The centre line: through its points, measured along its length, and framed by its bank.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/world/CentreLine.h"
#include "world/WorldTestKit.h"

namespace cr::worldtest {
namespace {

TEST(CentreLine, AStraightRoadIsMeasuredExactly) {
    // The points carry a position and no width, so the frames take the 10 passed here.
    const CentreLine line({{{0, 0, 0}}, {{0, 0, 100}}, {{0, 0, 200}}}, 10);
    EXPECT_NEAR(line.length(), 200, 1e-3f);
    for (float at : {0.0f, 12.5f, 50.0f, 137.25f, 200.0f}) {
        const RoadFrame frame = line.frameAt(at);
        const std::string where = "at " + std::to_string(at);
        EXPECT_EQ(frame.distance, at) << where;
        expectNear(frame.position, {0, 0, at}, 1e-3f, where);
        expectNear(frame.forward, {0, 0, 1}, 1e-5f, where);
        expectNear(frame.right, {1, 0, 0}, 1e-5f, where);
        expectNear(frame.up, {0, 1, 0}, 1e-5f, where);
        EXPECT_EQ(frame.width, 10) << where;
    }
    // Distances outside 0 to 200 are clamped: -5 gives the first point and 250 the last, where an
    // unclamped line would run on past its ends.
    expectNear(line.frameAt(-5).position, {0, 0, 0}, 1e-4f, "held at the start");
    expectNear(line.frameAt(250).position, {0, 0, 200}, 1e-4f, "held at the end");
}

struct Curve {
    std::string name;
    std::vector<RoadPoint> points;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Curve's namespace.
// Failures then show the name; without it they would show the raw bytes.
void PrintTo(const Curve& c, std::ostream* os) {
    *os << c.name;
}

class CentreLineCurves : public testing::TestWithParam<Curve> {};

TEST_P(CentreLineCurves, PassesThroughEveryPoint) {
    const CentreLine line(GetParam().points, 10);
    for (std::size_t i = 0; i < line.points().size(); ++i) {
        expectNear(line.frameAt(line.distanceOfPoint(i)).position, line.points()[i].position, 1e-3f,
                   "point " + std::to_string(i));
    }
    // The ends are compared exactly, with no tolerance: a caller may use length() and the last
    // point's distance interchangeably.
    EXPECT_EQ(line.distanceOfPoint(0), 0);
    EXPECT_EQ(line.distanceOfPoint(line.points().size() - 1), line.length());
}

// Distances agree with the curve walked in 5 cm steps, to a centimetre per 100 m.
TEST_P(CentreLineCurves, DistancesAreMetresAlongTheCurve) {
    const CentreLine line(GetParam().points, 10);
    // A double, so that adding up thousands of short steps brings in little rounding of its own.
    double walked = 0;
    Vec3 last = line.frameAt(0).position;
    float nextCheck = 25;
    for (float at = 0.05f; at <= line.length(); at += 0.05f) {
        const Vec3 here = line.frameAt(at).position;
        walked += distance(here, last);
        last = here;
        if (at >= nextCheck) {
            // The allowance is a fixed centimetre plus 0.1 mm per metre: at 100 m, 0.01 + 0.01 =
            // 0.02 m.
            EXPECT_NEAR(walked, at, 1e-4 * at + 0.01) << "at " << at;
            nextCheck += 25;
        }
    }
}

TEST_P(CentreLineCurves, FramesAreUprightAndSquare) {
    const CentreLine line(GetParam().points, 10);
    for (float at = 0; at <= line.length(); at += 7.5f) {
        const RoadFrame f = line.frameAt(at);
        const std::string where = "at " + std::to_string(at);
        EXPECT_NEAR(f.forward.length(), 1, 1e-5f) << where;
        EXPECT_NEAR(f.right.length(), 1, 1e-5f) << where;
        EXPECT_NEAR(f.up.length(), 1, 1e-5f) << where;
        EXPECT_NEAR(dot(f.forward, f.right), 0, 1e-5f) << where;
        EXPECT_NEAR(dot(f.forward, f.up), 0, 1e-5f) << where;
        EXPECT_NEAR(dot(f.right, f.up), 0, 1e-5f) << where;
        // Unit length and right angles would also hold for a frame hanging upside down; a positive
        // up.y rules that out.
        EXPECT_GT(f.up.y, 0) << where;
        // A heading reached through the rotation is the frame's own.
        expectNear(f.rotation() * Vec3::forward(), f.forward, 1e-4f, where);
        expectNear(f.rotation() * Vec3::up(), f.up, 1e-4f, where);
    }
}

// Bend is flat, Hill climbs and drops while it swings sideways, Hairpin turns back the way it
// came, and Crowded has points 1 m apart beside a stretch of 79 m. The lambda makes each name part
// of the test's name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Roads, CentreLineCurves,
    testing::Values(Curve{"Bend", {{{0, 0, 0}}, {{0, 0, 60}}, {{40, 0, 100}}, {{100, 0, 110}}}},
                    Curve{"Hill", {{{0, 0, 0}}, {{0, 8, 80}}, {{20, 15, 160}}, {{0, 2, 240}}}},
                    Curve{"Hairpin",
                          {{{0, 0, 0}}, {{0, 0, 50}}, {{15, 0, 70}}, {{30, 0, 50}}, {{30, 0, 0}}}},
                    Curve{"Crowded", {{{0, 0, 0}}, {{0, 0, 1}}, {{0, 0, 80}}, {{1, 0, 81}}}}),
    [](const testing::TestParamInfo<Curve>& info) { return info.param.name; });

TEST(CentreLine, BankTiltsTheSurfaceDownToTheRight) {
    const CentreLine line({{{0, 0, 0}, 0, 10}, {{0, 0, 100}, 0, 10}}, 8);
    const RoadFrame f = line.frameAt(50);
    // A positive bank lowers the right side. At 10 degrees, right is about (0.985, -0.174, 0), so
    // the edge 4 m out, half the 8 m width, lies about 0.69 m below the centre.
    const float c = std::cos(10 * kDegToRad), s = std::sin(10 * kDegToRad);
    expectNear(f.right, {c, -s, 0}, 1e-5f, "right");
    expectNear(f.up, {s, c, 0}, 1e-5f, "up");
    expectNear(f.at(4), {4 * c, -4 * s, 50}, 1e-3f, "right edge");
    EXPECT_EQ(f.bank, 10);
}

TEST(CentreLine, WidthAndBankEaseFromPointToPoint) {
    const CentreLine line({{{0, 0, 0}, 8, 0}, {{0, 0, 100}, 12, 20}, {{0, 0, 200}}}, 6);
    // Asked for instead of written as 100, because the exact comparisons below need the point's
    // own distance and a computed length may be off by a rounding error.
    const float middle = line.distanceOfPoint(1);
    EXPECT_EQ(line.frameAt(0).width, 8);
    EXPECT_EQ(line.frameAt(middle).width, 12);
    EXPECT_EQ(line.frameAt(middle).bank, 20);
    // Halfway, 8 and 12 give 10, and banks of 0 and 20 give 10. A straight blend and a symmetric
    // ease both pass through these values, so the shape of the change is left open.
    EXPECT_NEAR(line.frameAt(middle / 2).width, 10, 0.01f);
    EXPECT_NEAR(line.frameAt(middle / 2).bank, 10, 0.01f);
    EXPECT_EQ(line.frameAt(line.length()).width, 6) << "0 takes the road's own";
    EXPECT_EQ(line.frameAt(line.length()).bank, 0);
}

TEST(CentreLine, ASlopeTiltsTheFrameUp) {
    const CentreLine line({{{0, 0, 0}}, {{0, 10, 100}}}, 8);
    const RoadFrame f = line.frameAt(line.length() / 2);
    expectNear(f.position, {0, 5, 50}, 1e-3f, "halfway up");
    expectNear(f.forward, Vec3{0, 10, 100}.normalized(), 1e-4f, "forward");
    expectNear(f.right, {1, 0, 0}, 1e-5f, "right stays level");
    // heading() leaves the slope out: its up is the world's up, though the frame itself is tilted
    // by the climb of 10 m in 100.
    const Quat level = f.heading();
    expectNear(level * Vec3::up(), {0, 1, 0}, 1e-5f, "a heading stands upright");
}

}  // namespace
}  // namespace cr::worldtest
