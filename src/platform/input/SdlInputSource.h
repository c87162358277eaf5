#pragma once
// Input from the desktop window's event queue: keys, mouse, touch and game pads, turned into
// input events in touch space (pixels, origin bottom left, y up). SDL stays inside this file
// pair. Pads may come and go while the game runs: one that is unplugged first lets go of
// every button it held and centres every axis it moved, so nothing stays pressed.
#include <array>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/input/PadCode.h"

#include "platform/input/InputSource.h"

union SDL_Event;
struct _SDL_GameController;

namespace cr {

class SdlInputSource : public InputSource {
public:
    struct PixelSize {
        int width = 0;
        int height = 0;
    };
    // `windowSize` tells the window's size in pixels, for touch positions and flipping y.
    // Starts SDL's game-controller part, so pads attached now or later are opened.
    explicit SdlInputSource(std::function<PixelSize()> windowSize);
    ~SdlInputSource() override;
    SdlInputSource(const SdlInputSource&) = delete;
    SdlInputSource& operator=(const SdlInputSource&) = delete;

    std::vector<InputEvent> poll(long frame) override;
    bool closeRequested() const { return closeRequested_; }
    int padCount() const { return static_cast<int>(pads_.size()); }

private:
    // What one open pad holds, to let go of it when the pad goes.
    struct Pad {
        _SDL_GameController* controller = nullptr;
        std::array<bool, PadButton::Count> held{};
        std::array<float, PadAxis::Count> axes{};
    };

    void translate(const SDL_Event& event, std::vector<InputEvent>& out);
    void translatePad(const SDL_Event& event, std::vector<InputEvent>& out);
    void openPad(int deviceIndex);
    void closePad(int instanceId, std::vector<InputEvent>& out);
    int fingerNumber(long long sdlFinger);

    std::function<PixelSize()> windowSize_;
    bool padsStarted_ = false;
    std::map<int, Pad> pads_;  // by SDL's instance id
    bool closeRequested_ = false;
    std::unordered_map<long long, int> fingers_;
    int nextFinger_ = 0;
};

// Our key code for an SDL key; 0 for keys the game has no code for.
int keyCodeFromSdl(int sdlKey);

}  // namespace cr
