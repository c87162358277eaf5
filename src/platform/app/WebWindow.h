#pragma once
// The page's canvas with its WebGL 2 context (OpenGL ES 3.0). The page lays the canvas out
// over the whole view; the game counts in its CSS pixels, and GL draws at the device's pixel
// ratio, so the drawing buffer follows both each frame. The first touch or click asks for
// full screen in landscape, which browsers allow only in answer to one.
#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/render/PixelSize.h"

namespace cr {

class WebWindow {
public:
    // Null, with `error` set, when the browser gives no WebGL 2 context.
    static std::unique_ptr<WebWindow> open(const std::string& canvasSelector, std::string& error);
    WebWindow(const WebWindow&) = delete;
    WebWindow& operator=(const WebWindow&) = delete;
    ~WebWindow();

    const std::string& canvas() const { return canvas_; }
    // In CSS pixels, as the canvas and input count.
    ScreenSize size() const;
    // The drawing buffer in device pixels; resized to the canvas here when the two differ.
    PixelSize drawableSize() const;
    void requestFullScreen();
    // Keeps the screen on (a wake lock) while sleep is not allowed, where the browser has it.
    void setSleepAllowed(bool allowed);

private:
    explicit WebWindow(std::string canvas) : canvas_(std::move(canvas)) {}
    std::string canvas_;
    int context_ = 0;
    bool sleepAllowed_ = true;
};

}  // namespace cr
