#include "platform/app/SdlWindow.h"

#include <SDL.h>

#include "platform/input/KeyCode.h"

namespace cr {

int keyCodeFromSdl(int sdlKey) {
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
    if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
        return 282 + (sdlKey - SDLK_F1);
    }
    return 0;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const std::string& title, ScreenSize size,
                                           std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                         size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer));
}

SdlWindow::~SdlWindow() {
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

ScreenSize SdlWindow::size() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

void SdlWindow::resize(ScreenSize size, bool fullScreen) {
    SDL_SetWindowSize(window_, size.width, size.height);
    SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlWindow::setSleepAllowed(bool allowed) {
    allowed ? SDL_EnableScreenSaver() : SDL_DisableScreenSaver();
}

int SdlWindow::fingerNumber(long long sdlFinger) {
    auto [it, added] = fingers_.try_emplace(sdlFinger, nextFinger_);
    if (added) {
        ++nextFinger_;
    }
    return it->second;
}

void SdlWindow::translate(const SDL_Event& event, std::vector<InputEvent>& out) {
    ScreenSize s = size();
    auto flip = [&](float x, float y) { return Vec2{x, static_cast<float>(s.height) - y}; };
    switch (event.type) {
        case SDL_QUIT:
            closeRequested_ = true;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (event.key.repeat == 0) {
                if (int code = keyCodeFromSdl(event.key.keysym.sym); code != 0) {
                    out.push_back(KeyEvent{code, event.type == SDL_KEYDOWN});
                }
            }
            break;
        case SDL_MOUSEMOTION:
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
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                            : TouchPhase::Moved;
            int finger = fingerNumber(static_cast<long long>(event.tfinger.fingerId));
            if (phase == TouchPhase::Ended) {
                fingers_.erase(static_cast<long long>(event.tfinger.fingerId));
                if (fingers_.empty()) {
                    nextFinger_ = 0;
                }
            }
            out.push_back(TouchEvent{finger, phase,
                                     flip(event.tfinger.x * static_cast<float>(s.width),
                                          event.tfinger.y * static_cast<float>(s.height))});
            break;
        }
        default:
            break;
    }
}

std::vector<InputEvent> SdlWindow::poll(long /*frame*/) {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        translate(event, events);
    }
    return events;
}

void SdlWindow::present() {
    if (renderer_ == nullptr) {
        return;
    }
    SDL_SetRenderDrawColor(renderer_, 24, 28, 36, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
}

}  // namespace cr
