#pragma once
// Input from the page: the canvas's touches (several fingers, each with its number while it
// is down, as on a phone), its mouse and wheel, and the page's keys, turned into input events
// in touch space (CSS pixels of the canvas, origin bottom left, y up). The browser's back
// gesture or button reads as the Escape key, as a phone's back key does. Events are queued by
// the browser between frames and handed over at the next poll.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/input/InputSource.h"

namespace cr {

class WebInputSource : public InputSource {
public:
    // `canvasHeight` tells the canvas's height in CSS pixels, for flipping y.
    WebInputSource(std::string canvasSelector, std::function<float()> canvasHeight);
    WebInputSource(const WebInputSource&) = delete;
    WebInputSource& operator=(const WebInputSource&) = delete;
    ~WebInputSource() override;

    std::vector<InputEvent> poll(long frame) override;

    // What the browser's callbacks report; public for them and for tests.
    void touch(long long browserId, TouchPhase phase, float x, float y);
    void pointer(PointerAction action, int browserButton, float x, float y);
    void scroll(float notches) { queued_.push_back(ScrollEvent{notches}); }
    // False when the key is none of the game's, so the browser keeps it.
    bool key(const std::string& name, bool down, bool repeat);

private:
    Vec2 flip(float x, float y) const { return {x, canvasHeight_() - y}; }

    std::string canvas_;
    std::function<float()> canvasHeight_;
    std::vector<InputEvent> queued_;
    std::map<long long, int> fingers_;
    int nextFinger_ = 0;
};

// Our key code for a browser key name (KeyboardEvent.key); 0 for keys the game has no code for.
int keyCodeFromWeb(const std::string& name);

}  // namespace cr
