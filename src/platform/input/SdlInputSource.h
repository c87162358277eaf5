#pragma once
// Input from the desktop window's event queue: keys, mouse and touch, turned into input
// events in touch space (pixels, origin bottom left, y up). SDL stays inside this file pair.
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/input/InputSource.h"

union SDL_Event;

namespace cr {

class SdlInputSource : public InputSource {
public:
    struct PixelSize {
        int width = 0;
        int height = 0;
    };
    // `windowSize` tells the window's size in pixels, for touch positions and flipping y.
    explicit SdlInputSource(std::function<PixelSize()> windowSize)
        : windowSize_(std::move(windowSize)) {}

    std::vector<InputEvent> poll(long frame) override;
    bool closeRequested() const { return closeRequested_; }

private:
    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    int fingerNumber(long long sdlFinger);

    std::function<PixelSize()> windowSize_;
    bool closeRequested_ = false;
    std::unordered_map<long long, int> fingers_;
    int nextFinger_ = 0;
};

// Our key code for an SDL key; 0 for keys the game has no code for.
int keyCodeFromSdl(int sdlKey);

}  // namespace cr
