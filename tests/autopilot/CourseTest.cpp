// The autopilot's course: distances measured flat along the line, places found on it, and how
// much it turns ahead.
#include "autopilot/Course.h"

#include <gtest/gtest.h>

namespace cr {
namespace {

// An L: 30 m north (-z), then 40 m east (+x), climbing 5 m on the second leg.
Course ell() {
    return Course({{0, 0, 0}, {0, 0, -30}, {40, 5, -30}});
}

void expectNear(Vec3 got, Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(Course, DistancesAreFlatAndPointsLieOnTheLegs) {
    const Course course = ell();
    EXPECT_FLOAT_EQ(course.length(), 70);  // the climb adds nothing
    EXPECT_FLOAT_EQ(course.distanceOf(1), 30);
    const struct {
        float distance;
        Vec3 point;
        Vec3 direction;
    } cases[] = {
        {-5, {0, 0, 0}, {0, 0, -1}},  // before the start: the start
        {0, {0, 0, 0}, {0, 0, -1}},       {12, {0, 0, -12}, {0, 0, -1}},
        {30, {0, 0, -30}, {1, 0, 0}},      // a corner belongs to the leg it starts
        {50, {20, 2.5f, -30}, {1, 0, 0}},  // heights are shared out along the leg
        {70, {40, 5, -30}, {1, 0, 0}},    {90, {40, 5, -30}, {1, 0, 0}},  // past the end: the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        expectNear(course.pointAt(c.distance), c.point);
        expectNear(course.directionAt(c.distance), c.direction);
    }
}

TEST(Course, TheNearestPlaceStaysWithinTheWindowAsked) {
    const Course course = ell();
    const struct {
        const char* name;
        Vec3 from;
        float windowFrom, windowTo;
        float along;
    } cases[] = {
        {"beside the first leg", {3, 0, -10}, 0, 70, 10},
        {"beside the second leg, high up", {25, 40, -33}, 0, 70, 55},
        {"inside the corner: nearer the second leg", {6, 0, -27}, 0, 70, 36},
        {"behind the start", {0, 0, 8}, 0, 70, 0},
        {"past the end", {60, 0, -30}, 0, 70, 70},
        {"beside the second leg, kept to the first", {25, 0, -33}, 0, 30, 30},
        {"beside the first leg, kept to the second", {3, 0, -10}, 30, 70, 33},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(course.nearest(c.from, c.windowFrom, c.windowTo), c.along, 1e-4f);
    }
}

TEST(Course, TurnAheadIsTheLargestChangeOfHeadingWithinTheSpan) {
    // North, then north-east, then east, then back south-west: 45, 90 and 225 (read 135).
    const Course course({{0, 0, 0}, {0, 0, -20}, {10, 0, -30}, {30, 0, -30}, {20, 0, -20}});
    const struct {
        float distance, span, degrees;
    } cases[] = {
        {0, 10, 0},     // the first leg only
        {0, 25, 45},    // into the diagonal
        {5, 30, 90},    // and the east leg
        {0, 100, 135},  // the turn back is the sharpest seen from the start
        {35, 0, 0},     // standing on the east leg
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.distance << " + " << c.span);
        EXPECT_NEAR(course.turnAhead(c.distance, c.span), c.degrees, 1e-3f);
    }
}

TEST(Course, OnePointOrNoneIsACourseOfNoLength) {
    const Course none;
    EXPECT_EQ(none.length(), 0);
    expectNear(none.pointAt(3), {0, 0, 0});
    const Course one({{4, 1, 2}});
    EXPECT_EQ(one.length(), 0);
    expectNear(one.pointAt(3), {4, 1, 2});
    EXPECT_EQ(one.nearest({9, 9, 9}, 0, 10), 0);
    EXPECT_EQ(one.turnAhead(0, 50), 0);
    // Two points on one spot: no direction of its own, so straight ahead.
    const Course spot({{1, 0, 1}, {1, 3, 1}});
    expectNear(spot.directionAt(0), Vec3::forward());
}

}  // namespace
}  // namespace cr
