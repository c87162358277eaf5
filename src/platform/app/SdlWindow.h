#pragma once
// The desktop window: opens it and presents each frame. Its events are read by the input
// library's SDL source. SDL stays inside this file pair.
#include <memory>
#include <string>

#include "platform/app/App.h"

struct SDL_Window;
struct SDL_Renderer;

namespace cr {

class Log;

class SdlWindow {
public:
    // Null, with `error` set, when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> open(const std::string& title, ScreenSize size,
                                           std::string& error);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    ScreenSize size() const;
    void resize(ScreenSize size, bool fullScreen);
    void setSleepAllowed(bool allowed);
    void clear();
    void present();
    // For drawing backends that paint onto the window (the UI canvas, ad overlays).
    SDL_Renderer* renderer() const { return renderer_; }

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    SDL_Window* window_;
    SDL_Renderer* renderer_;
};

}  // namespace cr
