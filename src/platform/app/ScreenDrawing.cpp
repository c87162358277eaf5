/*
 * Points the GL backend at a framebuffer, clears it and paints overlays over what was rendered
 * there. The window path spreads this over beginFrame, the engine's draw phase and drawOverlays,
 * while capture does it all in one call on a temporary target, then hands the backend back with
 * the window's target and render scale.
 */
#include "platform/app/ScreenDrawing.h"

#include "platform/core/Log.h"
#include "platform/render/gl/GlCapture.h"

namespace cr {

ScreenDrawing::ScreenDrawing(GlDialect dialect, Log& log, const std::filesystem::path& contentRoot)
    : log_(log),
      atlas_(log),
      backend_(dialect, &atlas_),
      painter_(dialect, atlas_, log, contentRoot) {
    if (!backend_.ok()) {
        log_.error("drawing: " + backend_.error());
    }
}

void ScreenDrawing::beginFrame(PixelSize drawable) {
    backend_.setTarget(0, drawable);
    backend_.clear(kBackground);
}

void ScreenDrawing::drawOverlays(const Overlays& overlays, Vec2 screen, PixelSize drawable) {
    if (!overlays || screen.x <= 0) {
        return;
    }
    // Pixels per screen point: 2560 drawable pixels over a 1280-point screen give 2, and a capture
    // of it with k = 2 gives 4. The width check above keeps the divisor positive.
    painter_.setOutputScale(static_cast<float>(drawable.width) / screen.x);
    overlays(painter_, screen);
}

CaptureResult ScreenDrawing::capture(const CaptureRequest& request, const RenderFrame* frame,
                                     const Overlays& overlays, Vec2 screen, PixelSize drawable) {
    CaptureResult result{request.path, false, {}};
    const int k = std::clamp(request.scale, 1, ScreenCapture::kLargestScale);
    GlOffscreenTarget target({drawable.width * k, drawable.height * k});
    if (!target.ok()) {
        result.error = "cannot make an offscreen buffer of " + std::to_string(drawable.width * k) +
                       "x" + std::to_string(drawable.height * k) + " pixels";
        // Nothing on the backend has changed yet, so there is nothing to restore.
        return result;
    }
    backend_.setTarget(target.framebuffer(), target.size());
    backend_.clear(kBackground);
    // A picture is kept and looked at closely: at the window's full grain, whatever the
    // window draws at.
    const float scale = backend_.renderScale();
    backend_.setRenderScale(1);
    if (frame != nullptr) {
        backend_.render(*frame);
    }
    backend_.setRenderScale(scale);
    drawOverlays(overlays, screen, target.size());
    const auto pixels = readPixels(target.framebuffer(), target.size());
    backend_.setTarget(0, drawable);
    result.written = writePng(request.path, target.size(), pixels, result.error);
    return result;
}

}  // namespace cr
