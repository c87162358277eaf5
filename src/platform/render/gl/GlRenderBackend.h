#pragma once
// Turns a RenderFrame into pixels with GL, in the frame's order: per pass, the sun's shadow
// map (shadow-casting opaque batches, seen from the sun around the camera's focus), the clear
// or the sky gradient, opaque batches, billboards, transparent batches, world texts. Every
// batch is one instanced draw; `drawCalls` counts what was issued, which is the shared rule's
// count for a frame whose meshes all have triangles. Needs a current context of its dialect
// for its whole life.
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderFrame.h"
#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/GlMultisample.h"
#include "platform/render/gl/GlQuads.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlScaledView.h"

namespace cr {

class GlGlyphAtlas;

struct GlBackendSettings {
    // Pixels a side. 2048 costs about a third more frame time than 1024 on software GL
    // (bench/run), for detail the shadow distance does not need.
    int shadowMapSize = 1024;
    // Most samples a texture look-up takes along a surface seen edge-on (1: plain trilinear),
    // so roads and ground far ahead stay sharp. A software rasterizer gets none: it takes
    // every extra sample on the CPU, and a level's frame then costs many times as much.
    int anisotropy = 4;
    // Samples a pixel of the 3D view (1: no anti-aliasing). The UI is drawn after, unsampled.
    int samples = 4;
    // A software rasterizer gets the cheap path: no multisampling, no anisotropy, one mipmap
    // level a look-up. Each of them costs it a large share of the frame (bench/run).
    bool fullQualityInSoftware = false;
    // The 3D view's pixels a side against its target's, 0.25 to 1; below 1 it is stretched
    // over the target with a linear filter, and what is drawn after it stays sharp.
    float renderScale = 1;
};

// Wall seconds of the last frame's phases, each finished on the GL before the next starts.
struct GlPhaseSeconds {
    double shadows = 0;  // the sun's shadow map
    double sky = 0;      // the clear and the sky
    double opaque = 0;
    double transparent = 0;  // billboards, blended batches and world texts
};

class GlRenderBackend : public RenderBackend {
public:
    // Without an atlas world texts are counted but not drawn.
    GlRenderBackend(GlDialect dialect, GlGlyphAtlas* atlas, GlBackendSettings settings = {});
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;
    ~GlRenderBackend() override;

    // False when a shader did not build; `error` says which and why. Nothing is drawn then.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // Where frames go: a framebuffer (0: the window's) of this many pixels. Without a size
    // the frame's own width and height are used. A larger target than the frame draws the
    // same view at a finer grain (captures at k times the size).
    void setTarget(unsigned framebuffer, PixelSize pixels);

    // Takes effect from the next frame; see GlBackendSettings.
    void setRenderScale(float scale);
    float renderScale() const { return settings_.renderScale; }
    // Remakes the shadow map at this many pixels a side (clamped as at construction).
    void setShadowMapSize(int pixels);
    int shadowMapSize() const { return settings_.shadowMapSize; }

    // The whole target in one colour, depth reset: the screen before a frame or without one.
    void clear(Color color);
    void render(const RenderFrame& frame) override;
    int drawCalls() const override { return drawCalls_; }
    // For measuring where a frame goes: each phase is waited for, which costs the overlap of
    // the driver's threads with ours, so it is off in play.
    void setMeasurePhases(bool measure) { measurePhases_ = measure; }
    const GlPhaseSeconds& phaseSeconds() const { return phaseSeconds_; }

    GlMeshCache& meshes() { return meshes_; }
    GlTextureCache& textures() { return textures_; }

private:
    struct Programs;
    void drawPass(const RenderFrame& frame, const RenderPass& pass, unsigned framebuffer,
                  PixelSize pixels);
    bool drawShadows(const RenderFrame& frame, const RenderPass& pass, Mat4& lightMatrix);
    void drawSky(const RenderFrame& frame, const Mat4& viewProjection);
    void drawBatch(const DrawBatch& batch, bool shadowPass);
    void setLitUniforms(const RenderFrame& frame, const RenderPass& pass,
                        const Mat4& viewProjection, const Mat4& lightMatrix, bool shadows);
    void drawBillboards(const RenderPass& pass, const Mat4& viewProjection);
    void drawText(const WorldText& text, const Mat4& viewProjection);
    void endPhase(double& into);
    void makeShadowMap();

    GlDialect dialect_;
    GlGlyphAtlas* atlas_;
    GlBackendSettings settings_;
    std::string error_;
    std::unique_ptr<Programs> programs_;
    std::unique_ptr<GlQuads> quads_;
    std::unique_ptr<GlMultisample> multisample_;
    GlScaledView scaled_;
    Color cleared_{0, 0, 0, 1};  // the target's colour before the frame
    GlMeshCache meshes_;
    GlTextureCache textures_;
    unsigned framebuffer_ = 0;
    PixelSize targetPixels_{};
    unsigned shadowTexture_ = 0;
    unsigned shadowFramebuffer_ = 0;
    unsigned emptyArray_ = 0;
    unsigned instanceBuffer_ = 0;
    unsigned billboardArray_ = 0;
    unsigned billboardBuffer_ = 0;
    std::vector<Mat4> instances_;  // this frame's, every batch after the other
    std::unordered_map<const DrawBatch*, std::size_t> firstInstance_;
    int drawCalls_ = 0;
    bool measurePhases_ = false;
    std::chrono::steady_clock::time_point phaseStart_;
    GlPhaseSeconds phaseSeconds_;
};

}  // namespace cr
