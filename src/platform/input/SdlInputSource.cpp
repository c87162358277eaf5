/*
 * Drains SDL's event queue once per poll and turns what it finds into input events, kept in the
 * order SDL delivered them. Keys go through keyCodeFromSdl, and touches through a map that gives
 * each finger a small number for as long as it is down. A request to close the window produces no
 * event but sets a flag that the owner reads through closeRequested().
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include "platform/input/KeyCode.h"

namespace cr {

int keyCodeFromSdl(int sdlKey) {
    // SDL gives character keys their lower case ASCII value, so 'a' arrives as 97, which is
    // Key::A. Codes with no constant in KeyCode.h, such as 44 for the comma, pass through too.
    if (sdlKey > 0 && sdlKey < 128) {
        return sdlKey;  // ASCII keys share their codes
    }
    switch (sdlKey) {
        case SDLK_UP:
            return 273;
        case SDLK_DOWN:
            return 274;
        case SDLK_RIGHT:
            return 275;
        case SDLK_LEFT:
            return 276;
        case SDLK_RSHIFT:
            return 303;
        case SDLK_LSHIFT:
            return 304;
        case SDLK_RCTRL:
            return 305;
        case SDLK_LCTRL:
            return 306;
        case SDLK_RALT:
            return 307;
        case SDLK_LALT:
            return 308;
        case SDLK_AC_BACK:
            return 27;  // a phone's back button reads as Escape
        default:
            break;
    }
    // SDL numbers F1 to F12 consecutively, so the offset carries over: F5 is 282 + 4 = 286.
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
        return 282 + (sdlKey - SDLK_F1);
    }
    return 0;
}

// try_emplace leaves a known finger's number alone, and the counter advances only when a finger is
// new.
int SdlInputSource::fingerNumber(long long sdlFinger) {
    auto [it, added] = fingers_.try_emplace(sdlFinger, nextFinger_);
    if (added) {
        ++nextFinger_;
    }
    return it->second;
}

void SdlInputSource::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    const PixelSize size = windowSize_();
    const int width = size.width;
    const int height = size.height;
    // SDL measures y down from the top. In a window 600 high, y = 10 becomes 590.
    auto flip = [&](float x, float y) { return Vec2{x, static_cast<float>(height) - y}; };
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding a key makes the system send repeated key-downs; dropping them leaves one
            // down and one up per press.
            if (event.key.repeat == 0) {
                if (int code = keyCodeFromSdl(event.key.keysym.sym); code != 0) {
                    out.push_back(KeyEvent{code, event.type == SDL_KEYDOWN});
                }
            }
            break;
        case SDL_MOUSEMOTION:
            // SDL can also report a touch as a made-up mouse event; without this check one finger
            // would arrive twice.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                out.push_back(PointerEvent{
                    PointerAction::Move, 0,
                    flip(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                int button = event.button.button == SDL_BUTTON_RIGHT    ? 1
                             : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                        : 0;
                out.push_back(PointerEvent{
                    event.type == SDL_MOUSEBUTTONDOWN ? PointerAction::Down : PointerAction::Up,
                    button,
                    flip(static_cast<float>(event.button.x), static_cast<float>(event.button.y))});
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // Some systems report the wheel reversed ("natural" scrolling); undo that so
                // positive always means away from the user.
                const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                          ? -event.wheel.preciseY
                                          : event.wheel.preciseY;
                out.push_back(ScrollEvent{notches});
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            int finger = fingerNumber(static_cast<long long>(event.tfinger.fingerId));
            if (phase == TouchPhase::Ended) {
                fingers_.erase(static_cast<long long>(event.tfinger.fingerId));
                // Numbers restart only once every finger is up. If finger 0 lifts while 1 stays
                // down, the next one gets 2, so no two held fingers share a number.
                if (fingers_.empty()) {
                    nextFinger_ = 0;
                }
            }
            // SDL gives finger positions as fractions of the window, so x = 0.5 at width 800
            // becomes 400.
            out.push_back(TouchEvent{finger, phase,
                                     flip(event.tfinger.x * static_cast<float>(width),
                                          event.tfinger.y * static_cast<float>(height))});
            break;
        }
        default:
            break;
    }
}

std::vector<InputEvent> SdlInputSource::poll(long /*frame*/) {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        translate(event, events);
    }
    return events;
}

}  // namespace cr
