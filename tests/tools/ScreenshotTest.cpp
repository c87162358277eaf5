// The development screenshot keys: file names, counters, folders and the capture asked for.
// Headless nothing is drawn, so the requests themselves are what is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/ScreenCapture.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"
#include "support/ComponentKit.h"
#include "tools/TakeScreenShotOnKey.h"
#include "tools/TakeScreenshot.h"

namespace cr::testing {
namespace {

namespace fs = std::filesystem;

// Both events go into one frame's input: the press is still seen, and the key is free again for
// the next tap.
std::vector<InputEvent> tap(int key) {
    return {KeyEvent{key, true}, KeyEvent{key, false}};
}

// The kit is a base class, so its engine and folder_ exist before this constructor runs and
// outlive the body of this destructor.
class ScreenshotTest : public ::testing::Test, public ComponentKit {
protected:
    // Relative capture folders land in the working folder: a scratch one for each test.
    ScreenshotTest() : previous_(fs::current_path()) {
        // The scratch folder sits inside the kit's folder_, so the kit's destructor removes it
        // along with whatever a test made there.
        fs::create_directories(folder_ / "work");
        fs::current_path(folder_ / "work");
    }
    ~ScreenshotTest() override {
        // Shut down while the scratch folder is still current, so that relative paths used at quit
        // resolve there. The working folder must then be restored before the kit's destructor
        // deletes folder_; otherwise the process would be left in a removed folder and
        // fs::current_path() would fail in the next test's constructor.
        engine.shutdown();
        fs::current_path(previous_);
    }

    // Fields are set on the inactive object; it is created when switched on.
    TakeScreenshot& stills(GameObject& on) {
        on.setActive(false);
        return on.addComponent<TakeScreenshot>();
    }
    // Taking empties the list: a second call returns just what was asked for since the first,
    // which is how the tests tell a new capture from an old one.
    std::vector<CaptureRequest> requests() { return capture.takeRequests(); }

private:
    fs::path previous_;
};

// The counter names the file and then goes up: 1 gives Screenshot_1, 2 gives Screenshot_2, and the
// 3 left over is what shutdown stores.
TEST_F(ScreenshotTest, AFreshInstallNumbersFromOneAndStoresTheNextNumberOnlyAtQuit) {
    GameObject& camera = make("Camera");
    TakeScreenshot& shots = stills(camera);
    camera.setActive(true);
    // On a POSIX system D: is an ordinary folder name, so this relative path is made under the
    // scratch working folder.
    EXPECT_TRUE(fs::is_directory("D:/gamescreenshots")) << "made when the component is created";
    EXPECT_EQ(shots.index, 1);

    frame({KeyEvent{Key::L, true}});
    std::vector<CaptureRequest> first = requests();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].path, "D:/gamescreenshots/Screenshot_1.png");
    EXPECT_EQ(first[0].scale, 3);
    EXPECT_TRUE(log.contains("warning: Screenshot saved: D:/gamescreenshots/ --- Screenshot_1"));
    frame();
    EXPECT_TRUE(requests().empty()) << "held, not pressed again";
    frame({KeyEvent{Key::L, false}});
    frame(tap(Key::L));
    std::vector<CaptureRequest> second = requests();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].path, "D:/gamescreenshots/Screenshot_2.png");
    EXPECT_EQ(readSetting(store, keys::ScreenshotIndex), 0) << "not stored after a capture";

    engine.shutdown();
    EXPECT_EQ(readSetting(store, keys::ScreenshotIndex), 3);
}

TEST_F(ScreenshotTest, TheStoredNumberCarriesOnUnlessResetIsOn) {
    struct Case {
        const char* name;
        int stored;
        bool resetIndex;
        int index;
        int storedAfterCreate;
    };
    // A stored 5 with reset becomes 0 in the store and 1 in the field, while a stored 0 is read as
    // 1 and left in the store as 0.
    const Case cases[] = {{"carries on", 5, false, 5, 5},
                          {"0 counts as 1", 0, false, 1, 0},
                          {"reset restarts at 1", 5, true, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the object is switched on, since that is when the number is read. It also
        // replaces whatever the previous case left in the shared store.
        writeSetting(store, keys::ScreenshotIndex, c.stored);
        GameObject& camera = make(c.name);
        TakeScreenshot& shots = stills(camera);
        shots.resetIndex = c.resetIndex;
        shots.customPath = "";
        camera.setActive(true);
        EXPECT_EQ(shots.index, c.index);
        EXPECT_EQ(readSetting(store, keys::ScreenshotIndex), c.storedAfterCreate);
        engine.scene().destroy(camera);
        frame();
    }
}

TEST_F(ScreenshotTest, AnEmptyFolderMakesNoFolderAndNamesTheFileByPrefixAndNumber) {
    GameObject& camera = make("Camera");
    TakeScreenshot& shots = stills(camera);
    shots.customPath = "";
    shots.imageName = "shot";
    shots.resolution = 1;
    camera.setActive(true);
    frame(tap(Key::L));
    std::vector<CaptureRequest> made = requests();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].path, "shot1.png");
    EXPECT_EQ(made[0].scale, 1);
    EXPECT_TRUE(fs::is_empty(fs::current_path())) << "no folder made";
    EXPECT_TRUE(log.contains("Screenshot saved:  --- shot1"));
}

TEST_F(ScreenshotTest, AFolderPathWithSpacesAndQuotesIsMadeAsItStands) {
    GameObject& camera = make("Camera");
    TakeScreenshot& shots = stills(camera);
    // The quotes, semicolon and spaces would split a shell command, so this passes only if the
    // whole text is taken as one folder name.
    shots.customPath = "shots/it's a \"test\"; rm x/";
    camera.setActive(true);
    EXPECT_TRUE(fs::is_directory("shots/it's a \"test\"; rm x"));
    frame(tap(Key::L));
    EXPECT_EQ(requests().at(0).path, "shots/it's a \"test\"; rm x/Screenshot_1.png");
}

TEST_F(ScreenshotTest, TheCanvasIsHiddenForAsLongAsLIsHeld) {
    GameObject& ui = make("Canvas");
    GameObject& camera = make("Camera");
    TakeScreenshot& shots = stills(camera);
    shots.canvas = &ui;
    shots.customPath = "";
    camera.setActive(true);
    frame({KeyEvent{Key::L, true}});
    EXPECT_FALSE(ui.activeSelf()) << "already hidden in the frame that is captured";
    // Frames without events keep L down, so the canvas must stay hidden until the release below,
    // not just for the captured frame.
    frames(3);
    EXPECT_FALSE(ui.activeSelf());
    frame({KeyEvent{Key::L, false}});
    EXPECT_TRUE(ui.activeSelf());
}

TEST_F(ScreenshotTest, TheFlightKeysMoveTheCameraInItsOwnAxesOnlyWhenControllable) {
    struct Case {
        const char* name;
        std::vector<int> held;
        Vec3 moved;  // in the camera's own axes, for one frame with d = 2 x 0.125
    };
    // moveSpeed 2 times the kit's frame of 0.125 s is 0.25 units; with Shift it is four times
    // that, 1 unit. W with S gives 0, but A with D still moves left, so the two axes are not
    // handled alike.
    const float d = 0.25f;
    const Case cases[] = {
        {"W", {Key::W}, {0, 0, d}},
        {"Shift W", {Key::LeftShift, Key::W}, {0, 0, 4 * d}},
        {"Shift S", {Key::LeftShift, Key::S}, {0, 0, -4 * d}},
        {"W and S cancel", {Key::W, Key::S}, {0, 0, 0}},
        {"A wins over D", {Key::A, Key::D}, {-d, 0, 0}},
        {"D", {Key::D}, {d, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool controlable : {false, true}) {
            // Yawed 90 degrees, so that a move made in world axes instead of the camera's own ends
            // at the wrong place.
            GameObject& camera = make("Camera", {1, 2, 3}, {0, 90, 0});
            TakeScreenshot& shots = stills(camera);
            shots.customPath = "";
            shots.controlable = controlable;
            shots.moveSpeed = 2;
            camera.setActive(true);
            std::vector<InputEvent> down;
            for (int key : c.held) {
                down.push_back(KeyEvent{key, true});
            }
            frame(down);
            const Vec3 expected =
                controlable ? Vec3{1, 2, 3} + Quat::euler(0, 90, 0) * c.moved : Vec3{1, 2, 3};
            const Vec3 at = camera.transform().position();
            EXPECT_NEAR(at.x, expected.x, 1e-5f) << controlable;
            EXPECT_NEAR(at.y, expected.y, 1e-5f) << controlable;
            EXPECT_NEAR(at.z, expected.z, 1e-5f) << controlable;
            std::vector<InputEvent> up;
            for (int key : c.held) {
                up.push_back(KeyEvent{key, false});
            }
            // The engine is shared by the whole loop, so the keys are released after each run: one
            // still down would move the next camera.
            engine.scene().destroy(camera);
            frame(up);
        }
    }
    // Not controllable, L still captures.
    GameObject& camera = make("Still");
    stills(camera).customPath = "";
    camera.setActive(true);
    frame(tap(Key::L));
    EXPECT_EQ(requests().size(), 1u);
}

// ---- takeScreenShot --------------------------------------------------------------------------

TEST_F(ScreenshotTest, TheKeyShotIsNamedAfterTheScreenTheCounterAndTheFactor) {
    EXPECT_EQ(takeScreenShot::fileName("640X1136", 0, takeScreenShot::size::asperResoultion),
              "ScreenShot-640X1136-0size_1_.png");

    app.setScreenSize({640, 1136});
    GameObject& tool = make("Tool");
    takeScreenShot& shot = tool.addComponent<takeScreenShot>();
    frame(tap(Key::G));
    std::vector<CaptureRequest> first = requests();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].path, "ScreenShot-640X1136-0size_1_.png");
    EXPECT_EQ(first[0].scale, 1);
    EXPECT_EQ(shot.resolution, "640X1136");
    // Unlike TakeScreenshot, which stores its number at quit, this counter is stored with the
    // capture: 0 went into the name and 1 is already in the store.
    EXPECT_EQ(readSetting(store, keys::number), 1);
}

TEST_F(ScreenshotTest, TheKeyShotAsksForThePortraitScreenButNamesTheSizeAsItStands) {
    writeSetting(store, keys::number, 5);
    // The name keeps the current 1280X720, while 640 by 1136 is a request left in the app for the
    // test to take. The stored 5 goes into the name and 6 back into the store.
    app.setScreenSize({1280, 720});
    GameObject& tool = make("Tool");
    takeScreenShot& shot = tool.addComponent<takeScreenShot>();
    shot.currentSize = takeScreenShot::size::Quad;
    shot.key = Key::F;
    frame(tap(Key::G));
    EXPECT_TRUE(requests().empty()) << "only its own key";
    frame(tap(Key::F));
    std::vector<CaptureRequest> made = requests();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].path, "ScreenShot-1280X720-5size_4_.png");
    EXPECT_EQ(made[0].scale, 4);
    EXPECT_EQ(readSetting(store, keys::number), 6);
    const std::optional<ScreenSize> asked = app.takeResolutionRequest();
    ASSERT_TRUE(asked.has_value());
    EXPECT_EQ(asked->width, 640);
    EXPECT_EQ(asked->height, 1136);
    EXPECT_FALSE(app.fullScreenRequested());
    EXPECT_TRUE(fs::is_empty(fs::current_path())) << "nothing written headless, no folder made";
}

}  // namespace
}  // namespace cr::testing
