// A game pad through SDL's controller API drives the test level: a virtual pad attached to
// SDL, read by the window's input source, presses the chosen vehicle's driving buttons through
// the pad table, and the whole drive to the finish goes through it. Unplugging the pad while
// it holds a control lets go of it; plugging it back in drives again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "level/LevelDrive.h"
#include "platform/input/SdlInputSource.h"
#include "platform/input/TimelineFormat.h"
#include "platform/ui/Button.h"

namespace cr {
namespace {

using testing::LevelDrive;

// The two ends of an SDL axis. A stick rests at 0 between them, but a raw trigger axis rests at
// the low end, so letting go of a trigger means kLow while letting go of the stick means 0.
constexpr Sint16 kFull = 32767;
constexpr Sint16 kLow = -32768;

// Starts each test with the level running and its input source set, but no pad: a test calls
// plugIn itself. Axis and button changes only alter the virtual pad's state, so a test must run a
// frame before it looks at the game.
class SdlPadInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_EQ(drive.startError, "");
        drive.runThrough(LevelDrive::kControlsDue + 1);  // the driving buttons are up
        source_ = std::make_unique<SdlInputSource>([] {
            return SdlInputSource::PixelSize{1280, 720};
        });
        drive.kit.inputFeed.setSource(source_.get());
    }
    void TearDown() override {
        // The feed holds a plain pointer to the source and lives on in `drive` after this method,
        // so the pointer is cleared before the source goes. SDL_Quit comes last because the pad
        // handle and the source still use SDL.
        drive.kit.inputFeed.setSource(nullptr);
        unplug();
        source_.reset();
        SDL_Quit();
    }

    // Attaches, checks and opens a new virtual pad. A failed ASSERT leaves only this method; the
    // calling test goes on with the failure recorded.
    void plugIn() {
        // setAxis and setButton use the controller enumerators as raw axis and button numbers, so
        // the pad needs as many of each as the enums have. It has no hats.
        index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER,
                                           SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index_, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index_)) << "a virtual pad reads as a game controller";
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
        // Triggers at rest sit at the bottom of their range.
        setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kLow);
        // Left at 0, the middle of the raw range, a trigger would read as about half pulled.
        setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kLow);
        // One frame lets the source take in the new pad at rest before a test moves anything.
        drive.kit.frame();
    }
    // A null joystick_ means nothing is plugged in, so TearDown can call this after a test has
    // already unplugged the pad. The handle is closed before its device is detached.
    void unplug() {
        if (joystick_ == nullptr) {
            return;
        }
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
    }
    void setAxis(SDL_GameControllerAxis axis, Sint16 value) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, axis, value), 0) << SDL_GetError();
    }
    void setButton(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0), 0)
            << SDL_GetError();
    }
    // The pad's control for each key of the recorded key drive.
    void playKey(int key, bool down) {
        switch (key) {
            case Key::Up:
                setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, down ? kFull : kLow);
                break;
            case Key::Down:
                // The left shoulder works the reverse button, not the brake, which is on the left
                // trigger.
                setButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, down);
                break;
            case Key::Left:
                // Left and Right share one axis and each event overwrites it, so the latest one
                // decides; a release centres the stick.
                setAxis(SDL_CONTROLLER_AXIS_LEFTX, down ? kLow : 0);
                break;
            case Key::Right:
                setAxis(SDL_CONTROLLER_AXIS_LEFTX, down ? kFull : 0);
                break;
            case Key::N:
                setButton(SDL_CONTROLLER_BUTTON_X, down);
                break;
            case Key::V:
                setButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, down);
                break;
            default:
                // FAIL leaves only playKey: the test is marked as failed and the drive plays on.
                FAIL() << "no pad control for key " << key;
        }
    }
    Button& button(const char* name) {
        return *drive.kit.find(std::string("TouchControls/Controls2/") + name)
                    ->getComponent<Button>();
    }

    LevelDrive drive;
    std::unique_ptr<SdlInputSource> source_;
    SDL_Joystick* joystick_ = nullptr;
    // The device index from the latest attach, which the detach needs; -1 until the first one.
    int index_ = -1;
};

TEST_F(SdlPadInput, ThePadsControlsPressAndReleaseTheDrivingButtons) {
    plugIn();
    EXPECT_EQ(source_->padCount(), 1);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<const char*> pressed;
    };
    // The steps build on each other: each changes only what it names, and `pressed` lists
    // everything held afterwards. So AccelerateButton stays in the list until the right trigger is
    // let go. The stick values lie on either side of the dead zone: -16000 is about 49% of the way
    // left and counts, -5000 is about 15% and does not.
    const Step steps[] = {
        {"right trigger",
         [&] { setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull); },
         {"AccelerateButton"}},
        {"stick left, half way",
         [&] { setAxis(SDL_CONTROLLER_AXIS_LEFTX, -16000); },
         {"AccelerateButton", "LeftButton"}},
        {"stick inside the dead zone",
         [&] { setAxis(SDL_CONTROLLER_AXIS_LEFTX, -5000); },
         {"AccelerateButton"}},
        {"left trigger",
         [&] { setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kFull); },
         {"AccelerateButton", "BrakeButton"}},
        {"both let go",
         [&] {
             setAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, kLow);
             setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kLow);
         },
         {}},
        {"left shoulder",
         [&] { setButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, true); },
         {"ReverseButton"}},
    };
    // Every button is checked at each step, so one pressed by mistake fails too. RightButton is
    // never expected.
    const char* all[] = {"AccelerateButton", "LeftButton", "RightButton", "BrakeButton",
                         "ReverseButton"};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        drive.kit.frame();
        for (const char* name : all) {
            const bool expected =
                std::find_if(step.pressed.begin(), step.pressed.end(), [&](const char* p) {
                    // Compares the text, since equal literals need not share an address.
                    return std::string(p) == name;
                }) != step.pressed.end();
            EXPECT_EQ(button(name).isPressed(), expected) << name;
        }
    }
    // The shoulder is still held after the last step, so the flag that the vehicle reads must be
    // set as well as the button.
    EXPECT_TRUE(VehicleStandardInput::reverseSp);
}

TEST_F(SdlPadInput, UnpluggingThePadLetsGoOfWhatItHeldAndPluggingItInAgainDrives) {
    plugIn();
    setAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, kFull);
    setAxis(SDL_CONTROLLER_AXIS_LEFTX, kFull);
    drive.kit.frame();
    ASSERT_TRUE(button("AccelerateButton").isPressed());
    ASSERT_TRUE(VehicleStandardInput::isRigh);

    // The pad goes while the trigger and stick are still at full; nothing in the test sends a
    // release.
    unplug();
    drive.kit.frame();
    EXPECT_EQ(source_->padCount(), 0);
    EXPECT_FALSE(button("AccelerateButton").isPressed());
    EXPECT_FALSE(button("RightButton").isPressed());
    EXPECT_FALSE(VehicleStandardInput::speed);
    EXPECT_FALSE(VehicleStandardInput::isRigh);
    EXPECT_EQ(drive.kit.input.getPadAxis(PadAxis::RightTrigger), 0.0f);

    plugIn();
    EXPECT_EQ(source_->padCount(), 1);
    // The stick goes the other way this time, so a right turn left over from the first pad could
    // not pass for new input.
    setAxis(SDL_CONTROLLER_AXIS_LEFTX, kLow);
    drive.kit.frame();
    EXPECT_TRUE(button("LeftButton").isPressed());
    EXPECT_TRUE(VehicleStandardInput::isLeft);
}

TEST_F(SdlPadInput, ThePadDriveThroughSdlReachesTheFinish) {
    TimelineResult keys = loadTimeline(testing::keyDriveFile());
    ASSERT_TRUE(keys.ok()) << keys.error;
    plugIn();
    std::size_t next = 0;
    while (drive.frame() <= LevelDrive::kFinishShown) {
        // The comparison is <= because SetUp and plugIn have already run frames: events numbered
        // before the current frame are caught up at once. With == the index would stick at the
        // first missed event and nothing after it would play.
        for (; next < keys.timeline.size() && keys.timeline[next].frame <= drive.frame(); ++next) {
            const auto* key = std::get_if<KeyEvent>(&keys.timeline[next].event);
            ASSERT_NE(key, nullptr) << "a key-only drive";
            playKey(key->code, key->down);
        }
        drive.kit.frame();
    }
    GameObject* finish = drive.kit.find("Canvas/FinishPanel/Buttons");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(finish->activeInHierarchy()) << "every checkpoint passed, the finish panel is up";
}

}  // namespace
}  // namespace cr
