// Every level as the built-in player drives it, pictured at three moments: the opening (the
// camera over the route, the level's card up), mid-route (the first frame with half its
// checkpoints passed) and the finish (the finished panel with its buttons), at each picture
// size. Mid-route the scene itself must say what the picture should show: the road under the
// car, and the checkpoint to pass next inside the camera's view, in front of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/Course.h"
#include "autopilot/LevelReading.h"
#include "gameplay/GameController.h"
#include "level/GameLevels.h"
#include "pictures/MidRouteChecks.h"
#include "pictures/PictureKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace cr {
namespace {

using testing::checkpointInView;
using testing::described;
using testing::GameLevel;
using testing::gameLevels;
using testing::kPictureSizes;
using testing::levelBuildIndex;
using testing::PictureKit;
using testing::roadUnderCar;
using testing::sizeName;

constexpr double kOpeningPictureAt = 3.0;  // the fly-over, with the level's card up
constexpr double kLongestLevelSeconds = 400;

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

// The opening and mid-route differ from level to level at every size, but the finished panel
// is the same panel in each: past the first size it is pictured in the first level alone,
// which spares the second half of the other runs.
bool picturesFinish(std::size_t level, PixelSize size) {
    return size == kPictureSizes[0] || level == 0;
}

using LevelAtSize = std::tuple<std::size_t, PixelSize>;

class LevelPictures : public ::testing::TestWithParam<LevelAtSize> {};

TEST_P(LevelPictures, OpeningMidRouteAndFinishShowTheRoadUnderTheCarAndTheNextCheckpoint) {
    const auto [levelNumber, size] = GetParam();
    const GameLevel& level = gameLevels()[levelNumber];
    const int index = levelBuildIndex(levelNumber);
    const bool wantsFinish = picturesFinish(levelNumber, size);
    PictureKit pictures(size);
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
    const auto done = [&] { return wantsFinish ? finish : opening && midRoute; };
    for (long frame = 0; frame < most && !done(); ++frame) {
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
        if (wantsFinish && readLevel().finishShown) {
            SCOPED_TRACE(std::string(level.scene) + " finish");
            finish = pictures.capture(stem(level) + "_finish");
        }
    }
    EXPECT_TRUE(opening) << level.scene << ": no opening picture";
    EXPECT_TRUE(midRoute) << level.scene << ": no mid-route picture";
    if (wantsFinish) {
        EXPECT_TRUE(finish) << level.scene << ": no finish picture in " << kLongestLevelSeconds
                            << " s";
    }
}

std::string levelAtSizeName(const ::testing::TestParamInfo<LevelAtSize>& info) {
    return gameLevels()[std::get<0>(info.param)].test + std::string("_") +
           sizeName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPictures,
                         ::testing::Combine(::testing::Range<std::size_t>(0, gameLevels().size()),
                                            ::testing::ValuesIn(kPictureSizes)),
                         levelAtSizeName);

// The checks themselves, on the first level at the moment its mid-route picture is taken: as
// driven they find nothing wrong; with the car lifted off the road, put beside it, or the
// camera turned from the checkpoint, they say so.
TEST(PictureChecks, MidRouteSayWhenTheCarIsOffTheRoadOrTheNextCheckpointOutOfView) {
    testing::LevelTestKit kit;
    const int index = levelBuildIndex(0);
    LevelPlan plan({index});
    plan.finished(index, Controls::CarStick);
    Autopilot player({kit.engine, kit.ui, kit.scenes, kit.store}, std::move(plan), {});
    kit.inputFeed.setSource(&player);
    ASSERT_EQ(kit.start(std::to_string(index)), "");
    kit.frame();
    const Route route = findRoute(kit.scene());
    ASSERT_GE(route.gates.size(), 2u);
    const std::size_t half = route.gates.size() / 2;
    for (int frame = 0; frame < 120 * 60 && route.nextGate() < half; ++frame) {
        kit.frame();
    }
    ASSERT_EQ(route.nextGate(), half);
    GameObject* car = GameController::Static.get()->playerobject.get();
    Camera* camera = Camera::main(kit.scene());
    ASSERT_NE(car, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(roadUnderCar(kit.physics, route, *car), "");
    EXPECT_EQ(checkpointInView(kit.scene(), route), "");

    // Each change is undone before the next; nothing runs in between.
    const Vec3 carAt = car->transform().position();
    const Vec3 lifted = carAt + Vec3::up() * 100.0f;
    car->transform().setPosition(lifted);
    EXPECT_EQ(roadUnderCar(kit.physics, route, *car),
              "nothing under the car at " + described(lifted));
    car->transform().setPosition(carAt + car->transform().right() * 40.0f);
    EXPECT_THAT(roadUnderCar(kit.physics, route, *car),
                ::testing::AllOf(::testing::StartsWith("the car at "),
                                 ::testing::EndsWith(", not the road")));
    car->transform().setPosition(carAt);
    EXPECT_EQ(roadUnderCar(kit.physics, route, *car), "");

    const Quat looking = camera->transform().rotation();
    const Vec3 toGate =
        flat(route.gatePositions[half] - camera->transform().position()).normalized();
    const struct {
        float degrees;  // turned from the checkpoint, about the vertical
        const char* says;
    } turns[] = {{180, ": not in front of the camera"}, {70, ": off the screen"}};
    for (const auto& turn : turns) {
        SCOPED_TRACE(turn.degrees);
        camera->transform().setRotation(
            Quat::lookRotation(Quat::angleAxis(turn.degrees, Vec3::up()) * toGate));
        EXPECT_THAT(checkpointInView(kit.scene(), route), ::testing::EndsWith(turn.says));
    }
    camera->transform().setRotation(looking);
    EXPECT_EQ(checkpointInView(kit.scene(), route), "");
}

}  // namespace
}  // namespace cr
