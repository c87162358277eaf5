// Every level as the built-in player drives it, pictured at three moments: the opening (the
// camera over the route, the level's card up), mid-route (the first frame with half its
// checkpoints passed) and the finish (the finished panel with its buttons). Mid-route the
// scene itself must say what the picture should show: the road under the car, and the
// checkpoint to pass next inside the camera's view, in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/LevelReading.h"
#include "level/GameLevels.h"
#include "pictures/PictureKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/world/Road.h"

namespace cr {
namespace {

using testing::GameLevel;
using testing::gameLevels;
using testing::levelBuildIndex;
using testing::PictureKit;

constexpr double kOpeningPictureAt = 3.0;  // the fly-over, with the level's card up
constexpr double kLongestLevelSeconds = 400;
constexpr float kRayAbove = 1.0f;  // from above the car's origin, so a sunk wheel still sees
constexpr float kRayLength = 6.0f;

std::string vec(Vec3 v) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

// The file stem for a level's pictures: "Hairpin Pass" -> "hairpin_pass".
std::string stem(const GameLevel& level) {
    std::string name = level.scene;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c))
                ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                : '_';
    }
    return name;
}

// Empty when a ray straight down from the car meets the surface of the road the route runs
// on; else what it met instead.
std::string roadUnderCar(PhysicsWorld& physics, const Route& route, const GameObject& car) {
    const Road* road = route.road.get();
    if (road == nullptr) {
        return "no road laid out the route";
    }
    const GameObject* surface = road->gameObject().findChild("Surface");
    RaycastFilter filter;
    filter.ignoreObject = &car;
    const Vec3 from = car.transform().position() + Vec3::up() * kRayAbove;
    const auto hit = physics.raycast(from, -Vec3::up(), kRayLength, filter);
    if (!hit) {
        return "nothing under the car at " + vec(car.transform().position());
    }
    if (&hit->gameObject() != surface) {
        return "the car at " + vec(car.transform().position()) + " stands on " +
               hit->gameObject().path() + ", not the road";
    }
    return {};
}

// Empty when the checkpoint to pass next projects inside the main camera's view and in front
// of it, between its near and far planes.
std::string checkpointInView(const Scene& scene, const Route& route) {
    const std::size_t next = route.nextGate();
    if (next >= route.gates.size()) {
        return "every checkpoint is passed";
    }
    const GameObject* gate = route.gates[next].get();
    const Camera* camera = Camera::main(scene);
    if (gate == nullptr || camera == nullptr) {
        return gate == nullptr ? "the next checkpoint is gone" : "no main camera";
    }
    const Vec3 at = camera->worldToScreenPoint(gate->transform().position());
    const Vec2 screen = camera->screenSize();
    const bool inFront = at.z > camera->nearClipPlane && at.z < camera->farClipPlane;
    const bool inside = at.x >= 0 && at.x <= screen.x && at.y >= 0 && at.y <= screen.y;
    if (inFront && inside) {
        return {};
    }
    return gate->path() + " at " + vec(gate->transform().position()) + " is seen at " + vec(at) +
           " (x, y in pixels, depth in metres) by " + camera->gameObject().path() + ": " +
           (inFront ? "off the screen" : "not in front of the camera");
}

class LevelPictures : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LevelPictures, OpeningMidRouteAndFinishShowTheRoadUnderTheCarAndTheNextCheckpoint) {
    const GameLevel& level = gameLevels()[GetParam()];
    const int index = levelBuildIndex(GetParam());
    PictureKit pictures;
    ASSERT_TRUE(pictures.ready());
    testing::LevelTestKit& kit = pictures.kit;

    // The one layout a run of the buttons needs: the stick's counts as played.
    LevelPlan plan({index});
    plan.finished(index, Controls::CarStick);
    Autopilot player({kit.engine, kit.ui, kit.scenes, kit.store}, std::move(plan), {});
    kit.inputFeed.setSource(&player);
    ASSERT_EQ(kit.start(std::to_string(index)), "");

    bool opening = false;
    bool midRoute = false;
    bool finish = false;
    Route route;
    Handle<GameObject> attempt;
    const auto most = static_cast<long>(kLongestLevelSeconds * 60);
    for (long frame = 0; frame < most && !finish; ++frame) {
        kit.frame();
        if (levelScreen() != attempt) {  // a new attempt makes the route anew
            attempt = levelScreen();
            route = findRoute(kit.scene());
        }
        if (player.end() && player.end()->exitCode != 0) {
            FAIL() << level.scene << ": " << player.end()->message;
        }
        if (!opening && kit.engine.time().levelTime() >= kOpeningPictureAt) {
            SCOPED_TRACE(std::string(level.scene) + " opening");
            opening = pictures.capture(stem(level) + "_opening");
        }
        const std::size_t half = std::max<std::size_t>(1, route.gates.size() / 2);
        if (!midRoute && !route.gates.empty() && route.nextGate() >= half) {
            SCOPED_TRACE(std::string(level.scene) + " mid-route, " + std::to_string(half) + " of " +
                         std::to_string(route.gates.size()) + " checkpoints passed");
            midRoute = pictures.capture(stem(level) + "_midroute");
            const LevelState state = readLevel();
            ASSERT_NE(state.vehicleObject, nullptr);
            EXPECT_EQ(roadUnderCar(kit.physics, route, *state.vehicleObject), "");
            EXPECT_EQ(checkpointInView(kit.scene(), route), "");
        }
        if (readLevel().finishShown) {
            SCOPED_TRACE(std::string(level.scene) + " finish");
            finish = pictures.capture(stem(level) + "_finish");
        }
    }
    EXPECT_TRUE(opening) << level.scene << ": no opening picture";
    EXPECT_TRUE(midRoute) << level.scene << ": no mid-route picture";
    EXPECT_TRUE(finish) << level.scene << ": no finish picture in " << kLongestLevelSeconds << " s";
}

std::string levelName(const ::testing::TestParamInfo<std::size_t>& info) {
    return gameLevels()[info.param].test;
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPictures,
                         ::testing::Range<std::size_t>(0, gameLevels().size()), levelName);

}  // namespace
}  // namespace cr
