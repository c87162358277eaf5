#pragma once
// An SDL window with its GL context: OpenGL 3.3 core where the desktop offers it, else
// OpenGL ES 3.0 (phones). The attributes are set before the window is made, since some
// drivers pick the window's pixel format from them. SDL's offscreen video driver gives a real
// context without a display; its window is single-buffered, so read pixels before the swap.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/PixelSize.h"
#include "platform/render/gl/GlShaders.h"

struct SDL_Window;

namespace cr {

struct GlWindowSettings {
    std::string title = "Checkpoint Rush";
    PixelSize size{1280, 720};
    bool hidden = false;
    bool resizable = true;
    std::optional<GlDialect> dialect;  // none: desktop first, then phones'
};

class GlWindow {
public:
    // Null, with `error` set, when no window or no context can be had.
    static std::unique_ptr<GlWindow> open(const GlWindowSettings& settings, std::string& error);
    // For a run with no window: a hidden window on SDL's offscreen driver (unless a video
    // driver was chosen already), just to draw and read back frames.
    static std::unique_ptr<GlWindow> openOffscreen(PixelSize size, std::string& error);

    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;
    ~GlWindow();

    SDL_Window* window() const { return window_; }
    GlDialect dialect() const { return dialect_; }
    // Window size in screen points, and the pixels GL draws (more on high-density screens).
    PixelSize size() const;
    PixelSize drawableSize() const;
    // Vsync when the driver has it; false when frames are not paced by the display.
    bool vsync() const { return vsync_; }
    void makeCurrent();
    // On the offscreen driver, whose swap does nothing, it finishes the frame first, so that a
    // loop that only swaps does not queue frames without end.
    void swap();
    // Waits until the GPU has drawn everything asked of it: frames are timed with this, since
    // the offscreen window's swap never waits.
    void finish();

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    GlDialect dialect_ = GlDialect::Desktop33;
    bool vsync_ = false;
    bool swapNeverWaits_ = false;
};

}  // namespace cr
