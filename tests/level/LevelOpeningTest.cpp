// The shipped levels' opening through the level frame: the card with the level's name and best
// time, what the caption says at each stage, the route's beacons, the camera and the driver,
// "3-2-1-GO" with "GO" in the very frame the controls appear, and the guide after it; and on
// the level that drives from the start, only the card, with the guide at once.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/CheckpointGuide.h"
#include "gameplay/DriverWalk.h"
#include "gameplay/GameController.h"
#include "gameplay/LevelOpening.h"
#include "level/CarLevelDrive.h"
#include "level/LevelDrive.h"
#include "platform/core/Scene.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

namespace cr {
namespace {

using testing::LevelTestKit;

// Reads what the opening shows by looking up scene objects by path, and changes nothing. It keeps
// a reference to the kit, which has to outlive it. Lookups are made afresh on each call, so the
// answers follow the frame just run.
class Opening {
public:
    explicit Opening(LevelTestKit& kit) : kit_(kit) {}

    bool shown(const std::string& path) {
        const GameObject* o = kit_.find(path);
        return o != nullptr && o->activeInHierarchy();
    }
    // A missing object reads "(none)", which matches none of the expected texts. An object that is
    // found must carry a Text.
    std::string text(const std::string& path) {
        const GameObject* o = kit_.find(path);
        return o != nullptr ? o->getComponent<Text>()->text : "(none)";
    }
    // A hidden line counts as no caption, whatever text it still holds. The same goes for the
    // countdown.
    std::string caption() {
        return shown("Canvas/HUD/Opening/Caption/Line") ? text("Canvas/HUD/Opening/Caption/Line")
                                                        : "";
    }
    std::string count() {
        return shown("Canvas/HUD/Opening/Countdown") ? text("Canvas/HUD/Opening/Countdown") : "";
    }
    bool card() { return shown("Canvas/HUD/Opening/Card"); }
    bool camera() { return kit_.find("OpeningCamera")->getComponent<Camera>()->enabled(); }
    bool driver() { return shown("Driver"); }
    // The first child of RouteMarkers is not counted, and the beacons follow it, which is why the
    // position check starts at child 1. The count is unsigned, so that first child has to be
    // there.
    std::size_t beacons() { return kit_.find("RouteMarkers")->children().size() - 1; }
    const CheckpointGuide& guide() {
        return *kit_.find("Canvas/HUD/Guide")->getComponent<CheckpointGuide>();
    }
    double seconds() { return kit_.engine.time().levelTime(); }

private:
    LevelTestKit& kit_;
};

class TestLevelOpening : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(drive.startError, ""); }
    // Frames of the recorded drive until the level clock reaches `seconds`.
    void runTo(double seconds) {
        // The small margin keeps rounding in the summed clock from costing an extra frame. A time
        // already passed runs nothing, so calls have to go forward.
        while (opening.seconds() < seconds - 1e-6) {
            drive.runThrough(drive.frame());
        }
    }
    bool controlsShown() { return opening.shown("TouchControls/Controls2"); }

    testing::LevelDrive drive;
    // Declared after the drive because it is built from the drive's kit.
    Opening opening{drive.kit};
};

TEST_F(TestLevelOpening, EachStageSaysWhatItShowsAndTheCountEndsWithTheControls) {
    struct Stage {
        double seconds;
        const char* caption;
        const char* count;
        bool card;
        bool camera;
        bool driver;
        std::size_t beacons;
    };
    // One row for each moment looked at, in rising time. The caption counts whole seconds up to
    // the controls at 19 s, rounded up: at 6.5 s there are 12.5 left, shown as 13. The large count
    // follows the same rule, so 16.5 s shows 3. The driver is gone by 15.5 s while the opening's
    // camera is still on.
    const Stage stages[] = {
        {0.25, "Route preview  \u00B7  controls in 19 s", "", false, true, true, 5},
        {1.0, "Route preview  \u00B7  controls in 18 s", "", true, true, true, 5},
        {6.5, "Route preview  \u00B7  controls in 13 s", "", true, true, true, 5},
        {9.5, "Back to the start  \u00B7  controls in 10 s", "", false, true, true, 5},
        {12.5, "Your driver gets in  \u00B7  controls in 7 s", "", false, true, true, 0},
        {15.5, "Your driver gets in  \u00B7  controls in 4 s", "", false, true, false, 0},
        {16.5, "Get ready", "3", false, false, false, 0},
        {17.5, "Get ready", "2", false, false, false, 0},
        {18.5, "Get ready", "1", false, false, false, 0},
    };
    for (const Stage& s : stages) {
        runTo(s.seconds);
        SCOPED_TRACE(opening.seconds());
        EXPECT_EQ(opening.caption(), s.caption);
        EXPECT_EQ(opening.count(), s.count);
        EXPECT_EQ(opening.card(), s.card);
        EXPECT_EQ(opening.camera(), s.camera);
        EXPECT_EQ(opening.driver(), s.driver);
        EXPECT_EQ(opening.beacons(), s.beacons);
        EXPECT_FALSE(controlsShown());
        EXPECT_FALSE(opening.guide().shown());
    }
    // "1" up to the frame before the controls, "GO" in the frame they appear.
    while (!controlsShown()) {
        // Steps one frame at a time from the last row's "1", so the loop ends in the first frame
        // with the controls up and "GO" is checked in that very frame.
        EXPECT_EQ(opening.count(), "1") << opening.seconds();
        drive.runThrough(drive.frame());
    }
    EXPECT_EQ(opening.count(), "GO");
    EXPECT_EQ(opening.caption(), "");
    EXPECT_NEAR(opening.seconds(), GameController::kControlsDelaySeconds, 1.0 / 60);

    // About a second after "GO" the count is gone and the opening has switched its own component
    // off. The guide, hidden in every stage above, must be showing by now.
    runTo(20.1);
    EXPECT_EQ(opening.count(), "");
    EXPECT_FALSE(drive.kit.find("Canvas/HUD/Opening")->getComponent<LevelOpening>()->enabled());
    ASSERT_TRUE(opening.guide().shown()) << "the guide takes over";
    EXPECT_EQ(opening.guide().target->name(), "cp0");
    // Compared with the guide's own wording of its current reading, so the test doesn't depend on
    // how far the first checkpoint is.
    EXPECT_EQ(opening.text("Canvas/HUD/Guide/Distance"),
              CheckpointGuide::distanceText(opening.guide().reading.metres));
}

TEST_F(TestLevelOpening, TheCardNamesTheLevelAndTheDriverWalksWhileTheCameraShowsIt) {
    runTo(1.0);
    EXPECT_EQ(opening.text("Canvas/HUD/Opening/Card/Title"), "Test Track");
    EXPECT_EQ(opening.text("Canvas/HUD/Opening/Card/Best"), "No best time yet");
    EXPECT_TRUE(drive.kit.find("Driver")->getComponent<Animator>()->getBool("iswalk"));
    // The beacons stand over the checkpoints, numbered along the route.
    const GameObject* markers = drive.kit.find("RouteMarkers");
    // Beacon i is child i + 1 and must stand exactly at checkpoint i, which proves the order along
    // the route as well as the places.
    for (int i = 0; i < 5; ++i) {
        const GameObject& beacon = *markers->child(i + 1);
        const GameObject& checkpoint = *drive.kit.find("Route/cp" + std::to_string(i));
        EXPECT_EQ(beacon.transform().position(), checkpoint.transform().position()) << i;
    }
    // While the driver walks, the opening's camera looks at the car's side.
    runTo(13.0);
    const Transform& car = drive.kit.find("Car2")->transform();
    const Vec3 walker = drive.kit.find("Driver")->transform().position();
    // The car's heading with its height removed and brought back to length 1, so a car tilted on
    // its springs doesn't shift the expected path.
    const Vec3 ahead = Vec3{car.forward().x, 0, car.forward().z}.normalized();
    // The expected place comes from the walk's own formula at the current level time. It is given
    // the walker's present height, so it proves nothing about that height, which is checked on its
    // own against the ground at 0.
    const Vec3 expected = drive.kit.find("Driver")->getComponent<DriverWalk>()->placeAt(
        car.position(), ahead, walker.y, opening.seconds());
    EXPECT_NEAR(walker.x, expected.x, 1e-4f) << "two seconds from the door";
    EXPECT_NEAR(walker.z, expected.z, 1e-4f);
    EXPECT_NEAR(walker.y, 0.0f, 0.01f) << "on the test ground";
    const Camera& view = *drive.kit.find("OpeningCamera")->getComponent<Camera>();
    // Aims one unit above the walker's position, not at the ground under it.
    const Vec3 onScreen = view.worldToScreenPoint(walker + Vec3{0, 1, 0});
    // Depth is checked first, because a point behind the camera can also give x and y inside the
    // 1280 by 720 screen.
    EXPECT_GT(onScreen.z, 0) << "in front of the camera";
    EXPECT_TRUE(onScreen.x > 0 && onScreen.x < 1280 && onScreen.y > 0 && onScreen.y < 720)
        << onScreen.x << ", " << onScreen.y;
}

TEST(LevelOpeningBest, TheCardShowsTheStoredBestTime) {
    struct Case {
        float stored;
        const char* line;
    };
    // Minutes and whole seconds, with the fraction dropped: 125.2 s is 2 minutes and 5 seconds,
    // and 42.7 s stays at 42.
    for (const Case& c : {Case{42.7f, "Best time 0M 42S"}, Case{125.2f, "Best time 2M 5S"}}) {
        testing::LevelDrive drive;
        // The time is written first and the level started again after it, so that the card is made
        // with the stored time in place. One second in, the card is up.
        writeSetting(drive.kit.store, keys::bestTime("TestLevel"), c.stored);
        ASSERT_EQ(drive.kit.start("TestLevel"), "");
        drive.kit.runSeconds(1.0);
        Opening opening(drive.kit);
        EXPECT_EQ(opening.text("Canvas/HUD/Opening/Card/Best"), c.line);
    }
}

TEST_F(TestLevelOpening, ATapDoesNotSkipItAndThePauseMenuHidesAndHoldsIt) {
    runTo(5.0);
    for (TouchPhase phase : {TouchPhase::Began, TouchPhase::Ended}) {
        // A press and a lift in mid-screen, one frame apart, make a full tap. The two frames take
        // the level clock from 5 s to about 5.0333 s.
        const TouchEvent finger{7, phase, {640, 360}};
        drive.kit.queued.queued.emplace_back(finger);
        drive.runThrough(drive.frame());
    }
    EXPECT_EQ(opening.caption(), "Route preview  \u00B7  controls in 14 s") << "still the preview";

    ASSERT_TRUE(drive.kit.ui.press("PauseButton"));
    // 121 frames pass under the pause menu, about two seconds, yet the level clock must still read
    // 5.0333.
    drive.runThrough(drive.frame() + 120);
    EXPECT_FALSE(opening.shown("Canvas/HUD/Opening")) << "under the pause menu";
    EXPECT_NEAR(opening.seconds(), 5.0333, 1e-3) << "the opening stands still";
    ASSERT_TRUE(drive.kit.ui.press("ResumeButton"));
    // One frame after resuming, the clock is at 5.05 s with 13.95 left, so the caption still says
    // 14: the opening goes on from where it stopped.
    drive.runThrough(drive.frame());
    EXPECT_EQ(opening.caption(), "Route preview  \u00B7  controls in 14 s");
}

TEST(CarLevelOpening, ALevelThatDrivesFromTheStartShowsItsCardAndTheGuideAtOnce) {
    testing::CarLevelDrive drive(testing::Layout::Buttons);
    ASSERT_EQ(drive.startError, "");
    Opening opening(drive.kit);
    // One second in, where the test level would still be previewing its route, this level has its
    // card and its guide up together, with no caption, count, camera, driver or beacons.
    drive.runThrough(60);  // one second
    EXPECT_TRUE(opening.card());
    EXPECT_EQ(opening.text("Canvas/HUD/Opening/Card/Title"), "Gate Run") << "no level of the game";
    EXPECT_EQ(opening.caption(), "");
    EXPECT_EQ(opening.count(), "");
    EXPECT_FALSE(opening.camera());
    EXPECT_FALSE(opening.driver());
    EXPECT_EQ(opening.beacons(), 0u);
    ASSERT_TRUE(opening.guide().shown());
    EXPECT_EQ(opening.guide().target->name(), "CheckPoint1");
    // Runs to frame 240, just over four seconds from the start, when the card must have closed.
    drive.runThrough(4 * 60);
    EXPECT_FALSE(opening.card()) << "gone after four seconds";
}

}  // namespace
}  // namespace cr
