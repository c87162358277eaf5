#pragma once
// The desktop window: opens it, turns its events into input events (touch-space pixels,
// origin bottom left) and presents each frame. SDL stays inside this file pair.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/App.h"
#include "platform/input/InputSource.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace cr {

class Log;

class SdlWindow : public InputSource {
public:
    // Null, with `error` set, when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> open(const std::string& title, ScreenSize size,
                                           std::string& error);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow() override;

    std::vector<InputEvent> poll(long frame) override;
    bool closeRequested() const { return closeRequested_; }
    ScreenSize size() const;
    void resize(ScreenSize size, bool fullScreen);
    void setSleepAllowed(bool allowed);
    void present();

private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    int fingerNumber(long long sdlFinger);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool closeRequested_ = false;
    std::unordered_map<long long, int> fingers_;
    int nextFinger_ = 0;
};

// Our key code for an SDL key; 0 for keys the game has no code for.
int keyCodeFromSdl(int sdlKey);

}  // namespace cr
