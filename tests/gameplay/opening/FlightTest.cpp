// The opening's motion as plain geometry: the line along the route, where the camera stands
// and looks at each moment, and where the driver is on the way to the door.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/DriverWalk.h"
#include "gameplay/OpeningTimeline.h"
#include "gameplay/RouteFlyOver.h"
#include "gameplay/RoutePath.h"

namespace cr {
namespace {

void expectAt(Vec3 actual, Vec3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
}

void expectAim(const CameraAim& actual, const CameraAim& expected, const std::string& what) {
    expectAt(actual.position, expected.position, what + ": position");
    expectAt(actual.target, expected.target, what + ": target");
}

TEST(RoutePath, AStraightRouteIsMeasuredAlongItAndCarriesOnPastItsEnds) {
    const RoutePath path({{0, 0, 0}, {0, 0, 10}, {0, 0, 30}});
    EXPECT_NEAR(path.length(), 30.0f, 1e-4f);
    struct Case {
        float along;
        Vec3 at;
    };
    const Case cases[] = {{0, {0, 0, 0}},   {5, {0, 0, 5}},     {10, {0, 0, 10}}, {22, {0, 0, 22}},
                          {30, {0, 0, 30}}, {-16, {0, 0, -16}}, {48, {0, 0, 48}}};
    for (const Case& c : cases) {
        expectAt(path.at(c.along), c.at, std::to_string(c.along) + " m along");
    }
}

TEST(RoutePath, ABendIsRoundedThroughItsCornerPoint) {
    // Mirror-symmetric about the corner, so the corner lies halfway along.
    const RoutePath path({{0, 0, 0}, {0, 0, 20}, {20, 0, 20}});
    expectAt(path.at(0), {0, 0, 0}, "the start");
    expectAt(path.at(path.length() / 2), {0, 0, 20}, "the corner");
    expectAt(path.at(path.length()), {20, 0, 20}, "the end");
    // Off the legs in between: the curve cuts the corner's inside, symmetrically.
    const Vec3 early = path.at(path.length() / 4);
    const Vec3 late = path.at(path.length() * 3 / 4);
    EXPECT_NEAR(early.x, 20 - late.z, 1e-3f);
    EXPECT_NEAR(early.z, 20 - late.x, 1e-3f);
}

TEST(RoutePath, DegenerateRoutesStayPut) {
    const RoutePath none(std::vector<Vec3>{});
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.length(), 0.0f);
    expectAt(none.at(5), {0, 0, 0}, "no points");

    const RoutePath one({{3, 1, 4}});
    EXPECT_EQ(one.length(), 0.0f);
    expectAt(one.at(-2), {3, 1, 4}, "one point, before");
    expectAt(one.at(9), {3, 1, 4}, "one point, after");

    // A point within a centimetre of the one before is left out.
    const RoutePath twice({{0, 0, 0}, {0, 0, 0.005f}, {0, 0, 10}});
    EXPECT_NEAR(twice.length(), 10.0f, 1e-4f);
}

// A route straight along +z, 100 m long, and a car at its start facing along it.
class Flight : public ::testing::Test {
protected:
    RouteFlyOver flight;  // height 14, behind 16, ahead 18
    RoutePath path{{{0, 0, 0}, {0, 0, 100}}};
    CarPose car{{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
};

TEST_F(Flight, TheCameraFliesFromBehindTheCarAlongTheRouteToTheFinish) {
    struct Case {
        double seconds;
        CameraAim aim;
    };
    const Case cases[] = {
        {0.0, {{0, 14, -16}, {0, 0, 18}}},
        {4.5, {{0, 14, 34}, {0, 0, 68}}},
        {9.0, {{0, 14, 84}, {0, 0, 118}}},
    };
    for (const Case& c : cases) {
        expectAim(flight.previewAim(path, c.seconds), c.aim, std::to_string(c.seconds) + " s");
        if (c.seconds < OpeningTimeline::kPreviewEnd) {
            expectAim(flight.aimAt(path, car, c.seconds), c.aim, "the opening at that moment");
        }
    }
}

TEST_F(Flight, TheCameraSweepsBackHighAndComesDownBesideTheCar) {
    expectAim(flight.aimAt(path, car, 9.0), flight.previewAim(path, 9.0), "leaving the finish");
    // Halfway back: between the finish view and the driver view, 1.5 route heights up.
    expectAim(flight.aimAt(path, car, 10.5), {{3.5f, 8.3f + 21.0f, 45.75f}, {0.6f, 0.4f, 58.25f}},
              "halfway back");
    expectAim(flight.aimAt(path, car, 12.0), RouteFlyOver::driverAim(car, 12.0),
              "arriving beside the car");
    // A tenth of a millisecond before, the camera is within a centimetre of there: no jump.
    const CameraAim before = flight.aimAt(path, car, 11.9999);
    EXPECT_NEAR(distance(before.position, RouteFlyOver::driverAim(car, 12.0).position), 0.0f,
                0.01f);
}

TEST_F(Flight, TheDriverViewStandsBesideTheCarWhicheverWayItFaces) {
    struct Case {
        const char* name;
        CarPose car;
        double seconds;
        CameraAim aim;
    };
    const Case cases[] = {
        {"facing +z at 12 s", car, 12.0, {{7, 2.6f, 7.5f}, {1.2f, 0.8f, -1.5f}}},
        {"facing +z at 16 s", car, 16.0, {{6, 1.9f, 3.5f}, {1.2f, 0.8f, 0}}},
        {"facing -z at 12 s",
         {{0, 0.5f, -2}, {0, 0, -1}, {-1, 0, 0}},
         12.0,
         {{-7, 3.1f, -9.5f}, {-1.2f, 1.3f, -0.5f}}},
        // Halfway through the phase the eased blend of its two ends is exactly their mean.
        {"facing +x at 14 s",
         {{10, 0, 10}, {1, 0, 0}, {0, 0, -1}},
         14.0,
         {{15.5f, 2.25f, 3.5f}, {9.25f, 0.8f, 8.8f}}},
    };
    for (const Case& c : cases) {
        expectAim(RouteFlyOver::driverAim(c.car, c.seconds), c.aim, c.name);
    }
}

TEST(DriverWalk, TheDriverComesAcrossTheGroundToTheDoorAndStopsThere) {
    DriverWalk walk;  // door (1.3, 0, 0.2), from (1, 0, -0.6), 1.4 m/s, at the door at 15 s
    const Vec3 from = Vec3{1, 0, -0.6f}.normalized();
    struct Case {
        const char* name;
        Vec3 car;
        Vec3 forward;
        double seconds;
        Vec3 place;
    };
    const Case cases[] = {
        {"at the start", {0, 0.5f, 0}, {0, 0, 1}, 0.0, Vec3{1.3f, 0, 0.2f} + from * 21.0f},
        {"halfway", {0, 0.5f, 0}, {0, 0, 1}, 7.5, Vec3{1.3f, 0, 0.2f} + from * 10.5f},
        {"at the door", {0, 0.5f, 0}, {0, 0, 1}, 15.0, {1.3f, 0, 0.2f}},
        {"after", {0, 0.5f, 0}, {0, 0, 1}, 18.0, {1.3f, 0, 0.2f}},
        // A car facing -z has its right side towards -x.
        {"car turned round",
         {4, 0.5f, 2},
         {0, 0, -1},
         14.0,
         Vec3{4 - 1.3f, 0, 2 - 0.2f} + Vec3{-from.x, 0, -from.z} * 1.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectAt(walk.placeAt(c.car, c.forward, 0.0f, c.seconds), c.place, "on the ground");
        const Vec3 raised = walk.placeAt(c.car, c.forward, 2.5f, c.seconds);
        EXPECT_FLOAT_EQ(raised.y, 2.5f) << "on the ground's height";
    }
}

}  // namespace
}  // namespace cr
