// Keys from the window's own event queue reach the on-screen buttons: SDL key events pushed
// into the queue of an offscreen window, read by the window's input source, press and release
// the chosen vehicle's driving buttons, and the whole key drive to the finish goes through
// that queue.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <variant>

#include "level/LevelDrive.h"
#include "platform/input/SdlInputSource.h"
#include "platform/input/TimelineFormat.h"
#include "platform/ui/Button.h"

namespace cr {
namespace {

using testing::LevelDrive;

// SDL_PushEvent returns 1 only when the event was queued; 0 means an event filter dropped it and a
// negative value is an error. The ASSERT leaves this helper alone, so the calling test is marked
// failed but runs on.
void pushKey(SDL_Keycode key, bool down, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Our key numbers as the window reports them.
SDL_Keycode sdlKeyOf(int key) {
    // SDL's arrow keycodes are built from scancodes with a high bit set, not from characters, so
    // they need naming one by one.
    switch (key) {
        case Key::Up:
            return SDLK_UP;
        case Key::Down:
            return SDLK_DOWN;
        case Key::Right:
            return SDLK_RIGHT;
        case Key::Left:
            return SDLK_LEFT;
        default:
            return key;  // ASCII keys share their codes
    }
}

class SdlKeyInput : public ::testing::Test {
protected:
    void SetUp() override {
        // The final 0 keeps a driver already named in the environment. SDL reads the variable
        // while the video subsystem starts, so it has to be set before SDL_Init.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("keys", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1280,
                                   720, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        ASSERT_EQ(drive.startError, "");
        drive.runThrough(LevelDrive::kControlsDue + 1);  // the driving buttons are up
        drive.kit.inputFeed.setSource(&source_);
        // Starting SDL and making a window can queue events of their own; emptying the queue
        // leaves the first frame of a test with just the keys it pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // `source_` is declared after `drive` and so is destroyed before it; detaching it here
        // keeps the feed from holding a pointer to a dead source. This also runs when an ASSERT in
        // SetUp failed, hence the null check on the window.
        drive.kit.inputFeed.setSource(nullptr);
        if (window_ != nullptr) {
            SDL_DestroyWindow(window_);
        }
        SDL_Quit();
    }
    Button& button(const char* name) {
        return *drive.kit.find(std::string("TouchControls/Controls2/") + name)
                    ->getComponent<Button>();
    }

    LevelDrive drive;
    SDL_Window* window_ = nullptr;
    SdlInputSource source_{[] { return SdlInputSource::PixelSize{1280, 720}; }};
};

TEST_F(SdlKeyInput, PushedKeyEventsPressAndReleaseTheBoundDrivingButtons) {
    auto* car = drive.kit.find("Car2")->getComponent<VehicleStandardInput>();
    ASSERT_NE(car, nullptr);

    // Both presses are queued before one frame, so that single frame has to take in more than one
    // event.
    pushKey(SDLK_UP, true);
    pushKey(SDLK_SPACE, true);
    drive.kit.frame();
    EXPECT_TRUE(button("AccelerateButton").isPressed());
    EXPECT_TRUE(button("BrakeButton").isPressed());
    EXPECT_TRUE(VehicleStandardInput::speed);
    EXPECT_TRUE(car->isBrake);
    EXPECT_TRUE(drive.kit.input.getKey(Key::Up)) << "still a key for the game";

    pushKey(SDLK_UP, true, 1);  // the system's key repeat is no new press
    pushKey(SDLK_SPACE, false);
    drive.kit.frame();
    EXPECT_TRUE(button("AccelerateButton").isPressed());
    EXPECT_FALSE(button("BrakeButton").isPressed());
    EXPECT_FALSE(car->isBrake);

    pushKey(SDLK_UP, false);
    pushKey(SDLK_a, true);
    drive.kit.frame();
    EXPECT_FALSE(button("AccelerateButton").isPressed());
    EXPECT_FALSE(VehicleStandardInput::speed);
    EXPECT_TRUE(button("LeftButton").isPressed());
    EXPECT_TRUE(VehicleStandardInput::isLeft);

    pushKey(SDLK_a, false);
    drive.kit.frame();
    EXPECT_FALSE(VehicleStandardInput::isLeft);
}

TEST_F(SdlKeyInput, TheKeyDriveThroughTheWindowsQueueReachesTheFinish) {
    TimelineResult keys = loadTimeline(testing::keyDriveFile());
    ASSERT_TRUE(keys.ok()) << keys.error;
    // The replay loop pushes an entry only when its frame equals the current one. An entry already
    // past would never match, and `next` would stay on it, holding back every later key.
    for (const TimedEvent& entry : keys.timeline) {
        ASSERT_GT(entry.frame, drive.frame()) << "the drive's first key comes after the set-up";
    }
    std::size_t next = 0;
    while (drive.frame() <= LevelDrive::kFinishShown) {
        // `next` carries over between frames, so the entries must be in frame order; those sharing
        // a frame are all pushed before it is ticked.
        for (; next < keys.timeline.size() && keys.timeline[next].frame == drive.frame(); ++next) {
            const auto* key = std::get_if<KeyEvent>(&keys.timeline[next].event);
            ASSERT_NE(key, nullptr) << "a key-only drive";
            pushKey(sdlKeyOf(key->code), key->down);
        }
        drive.kit.frame();
    }
    GameObject* finish = drive.kit.find("Canvas/FinishPanel/Buttons");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->activeInHierarchy()) << "the finish panel is up";
}

}  // namespace
}  // namespace cr
