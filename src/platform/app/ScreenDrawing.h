#pragma once
// What a window shows each frame, in one GL context: the 3D view (the render service draws it
// through `backend()` during the engine's draw phase), then the canvas, the GUI pass and the
// ad overlays through one painter. Captures draw the same frame and overlays again into an
// offscreen buffer k times the size and write it as a PNG. Part of the window module.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/WindowSystem.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/gl/GlGlyphAtlas.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/gl/GlUiPainter.h"

namespace cr {

class Log;

class ScreenDrawing : public FrameDrawing {
public:
    ScreenDrawing(GlDialect dialect, Log& log, const std::filesystem::path& contentRoot);

    // False when a shader did not build (logged): nothing can be drawn then.
    bool ok() const override { return backend_.ok() && painter_.ok(); }
    const std::string& error() const override { return backend_.error(); }
    GlRenderBackend& backend() override { return backend_; }
    void setDetail(float renderScale, int shadowMapSize) override {
        backend_.setRenderScale(renderScale);
        backend_.setShadowMapSize(shadowMapSize);
    }
    GlUiPainter& painter() { return painter_; }

    // Before the tick: the window's framebuffer, cleared, for the 3D view to be drawn into.
    void beginFrame(PixelSize drawable) override;
    // After the tick.
    void drawOverlays(const Overlays& overlays, Vec2 screen, PixelSize drawable) override;
    // `frame` null: the background alone, as a window without a 3D view shows it.
    CaptureResult capture(const CaptureRequest& request, const RenderFrame* frame,
                          const Overlays& overlays, Vec2 screen, PixelSize drawable) override;

    static constexpr Color kBackground{0.094f, 0.11f, 0.14f, 1};

private:
    Log& log_;
    GlGlyphAtlas atlas_;
    GlRenderBackend backend_;
    GlUiPainter painter_;
};

}  // namespace cr
