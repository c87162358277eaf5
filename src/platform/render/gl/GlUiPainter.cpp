/*
 * Turns rectangles, images, texts and quads into triangles gathered in one pending list, which is
 * drawn when the texture changes, when the atlas is cleared and when the pass ends. Each drawing
 * method selects its texture through `use` before it appends vertices, so the list holds triangles
 * of one texture at a time. Drawing belongs between `begin`, which sets the transform and the
 * blending, and `end`, which sends what is left.
 */
#include "platform/render/gl/GlUiPainter.h"

#include <epoxy/gl.h>

#include "platform/core/Log.h"
#include "platform/render/PngImage.h"
#include "platform/render/gl/GlResources.h"

namespace cr {

// `error_` is declared before `quads_`, so it already exists when the initialiser of `quads_`
// receives it.
GlUiPainter::GlUiPainter(GlDialect dialect, GlGlyphAtlas& atlas, Log& log,
                         std::filesystem::path contentRoot)
    : atlas_(atlas), log_(log), contentRoot_(std::move(contentRoot)), quads_(dialect, error_) {
    if (!quads_.ok()) {
        log_.error("ui: " + error_);
    }
    // Glyphs already gathered point into the atlas as it is now.
    atlas_.onClear([this] { flush(); });
}

GlUiPainter::~GlUiPainter() {
    // The callback captures `this` and the atlas is only borrowed, so it is replaced by an empty
    // one before the painter goes.
    atlas_.onClear({});
    for (auto& [path, texture] : sprites_) {
        if (texture != 0) {
            glDeleteTextures(1, &texture);
        }
    }
}

unsigned GlUiPainter::sprite(const std::string& path) {
    auto found = sprites_.find(path);
    if (found != sprites_.end()) {
        return found->second;
    }
    unsigned texture = 0;
    PngResult read = readPng(contentRoot_, path);
    if (read.image) {
        texture = uploadTexture(*read.image);
        // Uploaded textures repeat; clamping keeps filtering at a sprite's border from mixing in
        // the opposite border. The calls act on the bound texture, so they rely on `uploadTexture`
        // leaving the new one bound.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (texture == 0) {
        log_.warning("ui: cannot load sprite \"" + path + "\" (" +
                     (read.error.empty() ? "no texture made" : read.error) +
                     "); drawn as a plain shape");
    }
    sprites_.emplace(path, texture);
    return texture;
}

void GlUiPainter::begin(Vec2 screenSize) {
    const float w = screenSize.x > 0 ? screenSize.x : 1.0f;
    const float h = screenSize.y > 0 ? screenSize.y : 1.0f;
    // Screen pixels, origin bottom left, straight onto GL's clip space.
    transform_ = Mat4{};
    // On a screen 800 wide, x = 600 becomes 600 * 2 / 800 - 1 = 0.5.
    transform_.at(0, 0) = 2.0f / w;
    transform_.at(1, 1) = 2.0f / h;
    transform_.at(0, 3) = -1.0f;
    transform_.at(1, 3) = -1.0f;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha is added at full weight: a half-transparent piece over an opaque target gives 0.5 + 1
    // * 0.5 = 1, where weighting by source alpha would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlUiPainter::use(unsigned texture) {
    const unsigned id = texture != 0 ? texture : quads_.white();
    if (id != pendingTexture_) {
        // Must come before the id changes, since the gathered triangles belong to the old texture.
        flush();
        pendingTexture_ = id;
    }
}

void GlUiPainter::add(Vec2 position, Vec2 uv, Color color) {
    pending_.push_back({position.x, position.y, 0, uv.x, uv.y, color.r, color.g, color.b, color.a});
}

void GlUiPainter::flush() {
    if (!pending_.empty()) {
        quads_.draw(pending_, pendingTexture_, transform_);
        pending_.clear();
    }
}

void GlUiPainter::fillRect(const ScreenRect& rect, Color color) {
    use(0);
    const Vec2 a{rect.x, rect.y}, b{rect.right(), rect.y}, c{rect.right(), rect.top()},
        d{rect.x, rect.top()};
    for (Vec2 p : {a, b, c, c, d, a}) {
        add(p, {0.5f, 0.5f}, color);
    }
}

void GlUiPainter::drawImage(const ImageDraw& image) {
    use(image.sprite.empty() ? 0 : sprite(image.sprite));
    for (const UiVertex& v : image.triangles) {
        add(v.position, v.uv, v.color);
    }
}

void GlUiPainter::drawText(const TextGeometry& text) {
    if (text.empty() || !atlas_.hasFont()) {
        return;
    }
    // Only the glyph size follows the output scale, positions stay in screen pixels: size 20 at
    // scale 2 asks for glyphs of 40.
    const int pixels = GlGlyphAtlas::pixels(text.pixelSize * outputScale_);
    // A clear of the atlas while this text gathers its glyphs would leave the earlier ones
    // pointing at nothing, so such a text is gathered again.
    std::vector<QuadVertex> own;
    // Gathered into `own` because a clear flushes `pending_`: a half-gathered text in there would
    // be drawn, then drawn again by the second pass.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int generation = atlas_.generation();
        own.clear();
        for (std::size_t q = 0; q < text.quadCount(); ++q) {
            const AtlasGlyph& g = atlas_.glyph(pixels, text.glyphs[q]);
            if (!g.drawn) {
                continue;
            }
            for (int corner : TextGeometry::kQuadTriangles) {
                const UiVertex& v = text.vertices[q * 4 + static_cast<std::size_t>(corner)];
                // Maps the vertex's uv into the glyph's part of the atlas: with u0 0.25 and u1
                // 0.5, a uv.x of 0.5 gives 0.375.
                own.push_back({v.position.x, v.position.y, 0, g.u0 + (g.u1 - g.u0) * v.uv.x,
                               g.v0 + (g.v1 - g.v0) * v.uv.y, v.color.r, v.color.g, v.color.b,
                               v.color.a});
            }
        }
        if (atlas_.generation() == generation) {
            break;
        }
    }
    use(atlas_.texture());
    pending_.insert(pending_.end(), own.begin(), own.end());
}

void GlUiPainter::drawQuad(const QuadDraw& quad) {
    use(quad.texture.empty() ? 0 : sprite(quad.texture));
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k : {0, 1, 2, 2, 3, 0}) {
        add(quad.corners[static_cast<std::size_t>(k)], uv[k], quad.color);
    }
}

void GlUiPainter::end() {
    flush();
    glDisable(GL_BLEND);
    // glClear leaves the depth buffer untouched while depth writes are off, so they are turned
    // back on for the next frame.
    glDepthMask(GL_TRUE);
}

}  // namespace cr
