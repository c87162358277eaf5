// The mouse wheel from the window's own event queue: wheel events pushed into SDL's queue come
// out of the window's input source as scroll events, always positive away from the user.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Input.h"
#include "platform/input/SdlInputSource.h"

namespace cr {
namespace {

void pushWheel(float preciseY, Uint32 direction, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = which;
    event.wheel.direction = direction;
    event.wheel.preciseY = preciseY;
    event.wheel.y = static_cast<Sint32>(preciseY);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

class SdlScroll : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }

    SdlInputSource source_{[] { return SdlInputSource::PixelSize{1280, 720}; }};
};

TEST_F(SdlScroll, WheelTurnsBecomeScrollEventsWithTheSystemsFlipUndone) {
    pushWheel(1.5f, SDL_MOUSEWHEEL_NORMAL);
    pushWheel(2, SDL_MOUSEWHEEL_FLIPPED);
    pushWheel(4, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID);  // made up by SDL from a touch
    const std::vector<InputEvent> events = source_.poll(0);
    EXPECT_EQ(events, (std::vector<InputEvent>{ScrollEvent{1.5f}, ScrollEvent{-2}}));

    Input input;
    input.beginFrame(events, 1.0f / 60);
    EXPECT_FLOAT_EQ(input.getAxis("Mouse ScrollWheel"), -0.05f);
}

}  // namespace
}  // namespace cr
