#pragma once
// The desktop window with its GL context: opens it (1280x720 landscape unless asked
// otherwise, resizable), switches full screen, and presents each frame with vsync where the
// driver offers it. Its events are read by the input library's SDL source. SDL stays inside
// this file pair and the GL folder.
#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/render/gl/GlContext.h"

namespace cr {

class SdlWindow {
public:
    // Null, with `error` set, when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> open(const std::string& title, ScreenSize size,
                                           std::string& error);
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    // In screen points, as the canvas and input count; drawableSize in GL's pixels.
    ScreenSize size() const;
    PixelSize drawableSize() const { return gl_->drawableSize(); }
    void resize(ScreenSize size, bool fullScreen);
    void toggleFullScreen();
    bool fullScreen() const { return fullScreen_; }
    void setSleepAllowed(bool allowed);
    void setTitle(const std::string& title);
    void present() { gl_->swap(); }
    // Whether presenting waits for the display; if not, the caller paces frames.
    bool vsync() const { return gl_->vsync(); }
    GlWindow& gl() { return *gl_; }

private:
    explicit SdlWindow(std::unique_ptr<GlWindow> gl) : gl_(std::move(gl)) {}
    std::unique_ptr<GlWindow> gl_;
    bool fullScreen_ = false;
};

}  // namespace cr
