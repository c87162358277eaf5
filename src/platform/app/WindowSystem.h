#pragma once
// The runner's seam to everything that needs a display, a GL context, fonts or a sound
// device. All of that lives in the window module (libcr-window.so beside the executable),
// which the runner loads only when a run asks for a window, a screenshot or sound: a headless
// run never maps SDL, the GL loader or the font stack, and starts in a fraction of the time.
// Plain interfaces only, so the runner itself includes no SDL or GL header.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/App.h"
#include "platform/audio/AudioBackend.h"
#include "platform/core/Math.h"
#include "platform/input/InputSource.h"
#include "platform/render/PixelSize.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ScreenCapture.h"

namespace cr {

class Log;
class UiPainter;

// One GL context's drawing: the 3D view through `backend()`, then everything drawn over it.
class FrameDrawing {
public:
    // Everything drawn over the 3D view, in screen points.
    using Overlays = std::function<void(UiPainter&, Vec2 screenSize)>;

    virtual ~FrameDrawing() = default;
    // False when a shader did not build: nothing can be drawn then.
    virtual bool ok() const = 0;
    virtual const std::string& error() const = 0;
    virtual RenderBackend& backend() = 0;
    // What the 3D view draws at from the next frame: its share of the window's pixels a side
    // and the shadow map's pixels a side.
    virtual void setDetail(float renderScale, int shadowMapSize) = 0;
    // Before the tick: the framebuffer, cleared, for the 3D view to be drawn into.
    virtual void beginFrame(PixelSize drawable) = 0;
    // After the tick.
    virtual void drawOverlays(const Overlays& overlays, Vec2 screen, PixelSize drawable) = 0;
    // `frame` null: the background alone, as a window without a 3D view shows it.
    virtual CaptureResult capture(const CaptureRequest& request, const RenderFrame* frame,
                                  const Overlays& overlays, Vec2 screen, PixelSize drawable) = 0;
};

// The desktop window: its size, its events and its drawing.
class GameWindow {
public:
    virtual ~GameWindow() = default;
    // In screen points, as the canvas and input count; drawableSize in GL's pixels.
    virtual ScreenSize size() const = 0;
    virtual PixelSize drawableSize() const = 0;
    virtual void resize(ScreenSize size, bool fullScreen) = 0;
    virtual void toggleFullScreen() = 0;
    virtual void setSleepAllowed(bool allowed) = 0;
    virtual void setTitle(const std::string& title) = 0;
    virtual void present() = 0;
    // The window's keys, pointer and touches; read every frame for its close button too.
    virtual InputSource& input() = 0;
    virtual bool closeRequested() const = 0;
    virtual FrameDrawing& drawing() = 0;
    // Hands an http(s) address to the desktop's browser, never through a shell.
    virtual bool openUrl(const std::string& url, std::string& error) = 0;
};

class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // Null, with `error` set, when no window or no GL context can be had.
    virtual std::unique_ptr<GameWindow> openWindow(const std::string& title, ScreenSize size,
                                                   Log& log,
                                                   const std::filesystem::path& contentRoot,
                                                   std::string& error) = 0;
    // For a run with no window: a hidden offscreen context just to draw and read back frames.
    virtual std::unique_ptr<FrameDrawing> openOffscreen(PixelSize size, Log& log,
                                                        const std::filesystem::path& contentRoot,
                                                        std::string& error) = 0;
    // The sound device; null, with `error` set, when none opens.
    virtual std::unique_ptr<AudioBackend> openAudio(std::string& error) = 0;
};

// Without a display server SDL may still pick a console or null driver; that is no window a
// player can see, so only an explicitly chosen driver counts then.
inline bool displayNamed() {
#ifdef __EMSCRIPTEN__
    return true;  // the web page always has its canvas
#endif
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

// The module's one entry point; the number changes whenever these interfaces do, so a module
// left over from another build is refused instead of called wrongly.
#define CR_WINDOW_MODULE_ENTRY "crWindowSystemV2"
using WindowModuleEntry = WindowSystem* (*)();

// Loads the window module beside the running executable (never from a search path or the
// working folder) once, and keeps it loaded for the life of the process. Null, with `error`
// naming the file and the reason, when it is missing or does not load.
WindowSystem* loadWindowSystem(std::string& error);

}  // namespace cr
