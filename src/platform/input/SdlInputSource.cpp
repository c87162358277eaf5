/*
 * Drains SDL's event queue on each poll and turns what it finds into the game's own input events,
 * in the order SDL gave them. translate handles quit, keys, mouse, wheel and touch, and hands the
 * rest to translatePad, which opens and closes pads and reports their buttons and axes. Open pads
 * are kept by instance id with their last reported state, so closePad knows what to release.
 * Finger numbers and the close request also carry over from one poll to the next.
 */
#include "platform/input/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>

#include "platform/input/KeyCode.h"

namespace cr {

int keyCodeFromSdl(int sdlKey) {
    // SDL gives keys without a character, such as the arrows, values far above this range, so
    // those fall through to the switch. Character keys from 128 up match nothing below and end as
    // 0.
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
    // SDL numbers F1 to F12 in one unbroken run, so the distance from F1 carries over: F5 is 4
    // past F1 and gives 286.
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
        return 282 + (sdlKey - SDLK_F1);
    }
    return 0;
}

// Our pad numbers are SDL's standard layout's, for the buttons and axes we know.
static_assert(SDL_CONTROLLER_BUTTON_A == PadButton::A);
static_assert(SDL_CONTROLLER_BUTTON_START == PadButton::Start);
static_assert(SDL_CONTROLLER_BUTTON_LEFTSHOULDER == PadButton::LeftShoulder);
static_assert(SDL_CONTROLLER_BUTTON_DPAD_RIGHT == PadButton::DpadRight);
static_assert(SDL_CONTROLLER_AXIS_LEFTY == PadAxis::LeftY);
static_assert(SDL_CONTROLLER_AXIS_TRIGGERRIGHT == PadAxis::RightTrigger);

namespace {

// SDL's sticks read down as positive; ours read up as positive.
float padAxisValue(int axis, int raw) {
    // Raw values run from -32768 to 32767, so the lowest divides to slightly below -1. The clamp
    // brings it back, and the timeline reader rejects a pad axis outside -1 to 1.
    const float value = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    // A stick pushed fully up arrives as -32768 and leaves as 1. A raw 0 becomes -0 here, which
    // closePad still finds equal to 0.
    return axis == PadAxis::LeftY || axis == PadAxis::RightY ? -value : value;
}

}  // namespace

// The callback is asked again for every event translated, so whatever it refers to must live as
// long as this source is polled.
SdlInputSource::SdlInputSource(std::function<PixelSize()> windowSize)
    : windowSize_(std::move(windowSize)) {
    // Without it the game still runs on keys, mouse and touch.
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInputSource::~SdlInputSource() {
    // Pads are closed before the subsystem they belong to is shut down. No release events are made
    // here, as there is no list to put them in.
    for (auto& [id, pad] : pads_) {
        SDL_GameControllerClose(pad.controller);
    }
    // SDL counts subsystem starts, so a start that failed must not be matched by a quit.
    if (padsStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SdlInputSource::openPad(int deviceIndex) {
    // A joystick SDL has no controller mapping for is left unopened, and its events find no entry
    // in pads_.
    if (!SDL_IsGameController(deviceIndex)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        return;
    }
    // The device index is good only for opening, as it can shift when pads come and go. The
    // instance id stays with the pad while it is attached, and later events name the pad by it.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (pads_.contains(id)) {
        SDL_GameControllerClose(controller);  // already open: SDL counts opens
        return;
    }
    pads_[id].controller = controller;
}

void SdlInputSource::closePad(int instanceId, std::vector<InputEvent>& out) {
    // A removal can name a pad that was never opened, and then there is nothing to release.
    auto found = pads_.find(instanceId);
    if (found == pads_.end()) {
        return;
    }
    // This refers into the map, so the entry must not be erased before the loops and the close are
    // done with it.
    const Pad& pad = found->second;
    for (int b = 0; b < PadButton::Count; ++b) {
        if (pad.held[static_cast<std::size_t>(b)]) {
            out.push_back(PadButtonEvent{b, false});
        }
    }
    for (int a = 0; a < PadAxis::Count; ++a) {
        // Axes start at 0 and hold the last value reported, so a stick resting slightly off
        // centre, say at 0.01, is also sent back to 0.
        if (pad.axes[static_cast<std::size_t>(a)] != 0.0f) {
            out.push_back(PadAxisEvent{a, 0.0f});
        }
    }
    SDL_GameControllerClose(pad.controller);
    pads_.erase(found);
}

void SdlInputSource::translatePad(const SDL_Event& event, std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the other pad events, the removal included, it is
            // an instance id.
            openPad(event.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            closePad(event.cdevice.which, out);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            auto pad = pads_.find(event.cbutton.which);
            const int button = event.cbutton.button;
            // SDL may know buttons past our count, and they would index beyond the end of `held`.
            if (pad == pads_.end() || button < 0 || button >= PadButton::Count) {
                break;
            }
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            // Remembered so that closePad can release the button if the pad goes while it is down.
            pad->second.held[static_cast<std::size_t>(button)] = down;
            out.push_back(PadButtonEvent{button, down});
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            auto pad = pads_.find(event.caxis.which);
            const int axis = event.caxis.axis;
            if (pad == pads_.end() || axis < 0 || axis >= PadAxis::Count) {
                break;
            }
            const float value = padAxisValue(axis, event.caxis.value);
            pad->second.axes[static_cast<std::size_t>(axis)] = value;
            out.push_back(PadAxisEvent{axis, value});
            break;
        }
        default:
            break;
    }
}

int SdlInputSource::fingerNumber(long long sdlFinger) {
    // A finger gets its number when first seen and keeps it until lifted. With fingers 0 and 1
    // down, lifting 0 and adding another gives the new one 2, not 0.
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
    // SDL counts y downwards from the top. In a window 720 high, y 100 becomes 620.
    auto flip = [&](float x, float y) { return Vec2{x, static_cast<float>(height) - y}; };
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Holding a key makes the system send further key-down events; only the first press
            // counts.
            if (event.key.repeat == 0) {
                if (int code = keyCodeFromSdl(event.key.keysym.sym); code != 0) {
                    out.push_back(KeyEvent{code, event.type == SDL_KEYDOWN});
                }
            }
            break;
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches, marked with this id. The finger cases
            // report those touches already.
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                out.push_back(PointerEvent{
                    PointerAction::Move, 0,
                    flip(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))});
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which != SDL_TOUCH_MOUSEID) {
                // SDL counts left 1, middle 2, right 3, while the game has left 0, right 1, middle
                // 2.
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
            // The number is looked up before the finger is forgotten, so its Ended event carries
            // the same number as its Began.
            int finger = fingerNumber(static_cast<long long>(event.tfinger.fingerId));
            if (phase == TouchPhase::Ended) {
                fingers_.erase(static_cast<long long>(event.tfinger.fingerId));
                // Counting restarts only when no finger is down, so two fingers on the screen
                // never share a number.
                if (fingers_.empty()) {
                    nextFinger_ = 0;
                }
            }
            // SDL gives touch positions as fractions of the window, so x 0.5 in a window 1280 wide
            // becomes 640.
            out.push_back(TouchEvent{finger, phase,
                                     flip(event.tfinger.x * static_cast<float>(width),
                                          event.tfinger.y * static_cast<float>(height))});
            break;
        }
        default:
            translatePad(event, out);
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
