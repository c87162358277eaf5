#pragma once
// Paints the canvas, the GUI pass and the ad overlays with GL, over the 3D view in the same
// context: rectangles, images with their fill (PNG sprites from the content folder, loaded on
// first use), texts with glyphs from the shared atlas, and textured quads. Consecutive pieces
// with the same texture go out in one draw. A missing font or sprite costs one log line: text
// is then skipped, a sprite becomes a tinted shape; drawing never fails.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/render/gl/GlGlyphAtlas.h"
#include "platform/render/gl/GlQuads.h"
#include "platform/ui/UiPainter.h"

namespace cr {

class Log;

class GlUiPainter : public UiPainter {
public:
    GlUiPainter(GlDialect dialect, GlGlyphAtlas& atlas, Log& log,
                std::filesystem::path contentRoot);
    GlUiPainter(const GlUiPainter&) = delete;
    GlUiPainter& operator=(const GlUiPainter&) = delete;
    ~GlUiPainter() override;

    bool ok() const { return quads_.ok(); }
    bool hasFont() { return atlas_.hasFont(); }
    // Output pixels per screen pixel: above 1 on high-density screens and for enlarged
    // captures, so glyphs are drawn at the finer size instead of magnified.
    void setOutputScale(float scale) { outputScale_ = scale > 0 ? scale : 1.0f; }

    const FontMetrics& fontMetrics() const override { return atlas_.metrics(); }
    void begin(Vec2 screenSize) override;
    void fillRect(const ScreenRect& rect, Color color) override;
    void drawImage(const ImageDraw& image) override;
    void drawText(const TextGeometry& text) override;
    void drawQuad(const QuadDraw& quad) override;
    void end() override;

private:
    unsigned sprite(const std::string& path);
    void use(unsigned texture);
    void add(Vec2 position, Vec2 uv, Color color);
    void flush();

    GlGlyphAtlas& atlas_;
    Log& log_;
    std::filesystem::path contentRoot_;
    std::string error_;
    GlQuads quads_;
    std::map<std::string, unsigned> sprites_;  // 0: could not be loaded (logged once)
    std::vector<QuadVertex> pending_;
    unsigned pendingTexture_ = 0;
    Mat4 transform_;
    float outputScale_ = 1.0f;
};

}  // namespace cr
