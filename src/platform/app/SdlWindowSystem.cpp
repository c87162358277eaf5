/*
 * Implements the window system over SDL and GL: a visible window with input and drawing, a hidden
 * context with drawing alone, and the audio backend. The two window calls first obtain the GL
 * window and only then build the wrapper around it, since the drawing inside needs a live context;
 * without one they return null. Each wrapper owns its window and forwards calls to it or to its
 * ScreenDrawing.
 */
#include "platform/app/SdlWindowSystem.h"

#include <SDL.h>

#include "platform/app/ScreenDrawing.h"
#include "platform/app/SdlWindow.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/input/SdlInputSource.h"

namespace cr {

namespace {

class SdlGameWindow : public GameWindow {
public:
    // window_ is declared first and so is filled before the other members are built; they must go
    // through it, as the parameter is empty after the move. The lambda holds a raw pointer to the
    // SdlWindow, which this object keeps alive, and asks for the size at each call, so a resize is
    // seen.
    SdlGameWindow(std::unique_ptr<SdlWindow> window, Log& log,
                  const std::filesystem::path& contentRoot)
        : window_(std::move(window)),
          input_([shown = window_.get()] {
              // These are screen points, despite the name PixelSize, so input is measured in the
              // same units as the canvas.
              const ScreenSize size = shown->size();
              return SdlInputSource::PixelSize{size.width, size.height};
          }),
          drawing_(window_->gl().dialect(), log, contentRoot) {}

    ScreenSize size() const override { return window_->size(); }
    PixelSize drawableSize() const override { return window_->drawableSize(); }
    void resize(ScreenSize size, bool fullScreen) override { window_->resize(size, fullScreen); }
    void toggleFullScreen() override { window_->toggleFullScreen(); }
    void setSleepAllowed(bool allowed) override { window_->setSleepAllowed(allowed); }
    void setTitle(const std::string& title) override { window_->setTitle(title); }
    void present() override { window_->present(); }
    InputSource& input() override { return input_; }
    // The input source reads the window's events, so the request to close is learnt there.
    bool closeRequested() const override { return input_.closeRequested(); }
    FrameDrawing& drawing() override { return drawing_; }
    bool openUrl(const std::string& url, std::string& error) override {
        // SDL returns 0 when the address was handed to the system, which does not prove that a
        // page opened.
        if (SDL_OpenURL(url.c_str()) != 0) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<SdlWindow> window_;
    SdlInputSource input_;
    ScreenDrawing drawing_;  // goes before the window and its context
};

// The hidden context a headless screenshot is drawn in, with the drawing that uses it.
class OffscreenDrawing : public FrameDrawing {
public:
    // The dialect is read from gl_, since the parameter has already been moved from.
    OffscreenDrawing(std::unique_ptr<GlWindow> gl, Log& log,
                     const std::filesystem::path& contentRoot)
        : gl_(std::move(gl)), drawing_(gl_->dialect(), log, contentRoot) {}

    bool ok() const override { return drawing_.ok(); }
    const std::string& error() const override { return drawing_.error(); }
    RenderBackend& backend() override { return drawing_.backend(); }
    void setDetail(float renderScale, int shadowMapSize) override {
        drawing_.setDetail(renderScale, shadowMapSize);
    }
    void beginFrame(PixelSize drawable) override { drawing_.beginFrame(drawable); }
    void drawOverlays(const Overlays& overlays, Vec2 screen, PixelSize drawable) override {
        drawing_.drawOverlays(overlays, screen, drawable);
    }
    CaptureResult capture(const CaptureRequest& request, const RenderFrame* frame,
                          const Overlays& overlays, Vec2 screen, PixelSize drawable) override {
        return drawing_.capture(request, frame, overlays, screen, drawable);
    }

private:
    // Must stay above drawing_: members are destroyed in reverse order, so the drawing releases
    // its GL objects while their context still exists.
    std::unique_ptr<GlWindow> gl_;
    ScreenDrawing drawing_;
};

class SdlWindowSystem : public WindowSystem {
public:
    std::unique_ptr<GameWindow> openWindow(const std::string& title, ScreenSize size, Log& log,
                                           const std::filesystem::path& contentRoot,
                                           std::string& error) override {
        std::unique_ptr<SdlWindow> window = SdlWindow::open(title, size, error);
        if (!window) {
            return nullptr;
        }
        // A shader that did not build does not make this null; the caller learns of it from
        // drawing().ok().
        return std::make_unique<SdlGameWindow>(std::move(window), log, contentRoot);
    }

    std::unique_ptr<FrameDrawing> openOffscreen(PixelSize size, Log& log,
                                                const std::filesystem::path& contentRoot,
                                                std::string& error) override {
        std::unique_ptr<GlWindow> gl = GlWindow::openOffscreen(size, error);
        if (!gl) {
            return nullptr;
        }
        return std::make_unique<OffscreenDrawing>(std::move(gl), log, contentRoot);
    }

    std::unique_ptr<AudioBackend> openAudio(std::string& error) override {
        return openSdlAudioBackend(error);
    }
};

}  // namespace

// Built on the first call and kept until the program exits, so callers hold a reference and never
// delete it. It has no fields; what it opens belongs to the caller.
WindowSystem& sdlWindowSystem() {
    static SdlWindowSystem system;
    return system;
}

}  // namespace cr
