/*
 * Draws rectangles, images and text through SDL, turning y-up screen coordinates into y-down
 * output pixels. begin records the screen height and scale that the draw calls rely on, so it has
 * to run before them and again when the size changes. Fonts, glyphs and sprites are loaded on
 * first use and kept until the painter is destroyed. Text layout can measure with the same cached
 * fonts that drawText uses, so quads and glyph textures agree in size.
 */
#include "platform/ui/SdlUiPainter.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "platform/core/Log.h"

namespace cr {

namespace {

constexpr int kLargestFontPixels = 400;

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(clamp01(v) * 255.0f));
}
SDL_Color sdlColor(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// A cached rendering of one glyph at one size. An entry without a texture is kept as well, so a
// glyph that failed is not rendered again.
struct GlyphImage {
    SDL_Texture* texture = nullptr;  // null: the font has nothing to show for it
    int width = 0;
};

}  // namespace

// Holds all the SDL state, so the header needs no SDL types. It owns the fonts and textures, but
// only borrows the renderer and the log.
struct SdlUiPainter::Resources {
    // Real glyph sizes once a font is open; the fixed model until then.
    class TtfMetrics : public FontMetrics {
    public:
        explicit TtfMetrics(Resources& owner) : owner_(owner) {}
        // The fixed model also stands in when a font is open but gives no metrics for this glyph.
        float advance(char32_t glyph, float pixelSize) const override {
            TTF_Font* font = owner_.font(pixelSize);
            int minX = 0, maxX = 0, minY = 0, maxY = 0, step = 0;
            if (font == nullptr ||
                TTF_GlyphMetrics32(font, glyph, &minX, &maxX, &minY, &maxY, &step) != 0) {
                return FontMetrics::advance(glyph, pixelSize);
            }
            return static_cast<float>(step);
        }
        // Measures the rendered texture, not the advance, because the quad must be as wide as the
        // texture to show it unstretched. This may render and cache the glyph during layout.
        float glyphWidth(char32_t glyph, float pixelSize) const override {
            const GlyphImage& image = owner_.glyph(pixelSize, glyph);
            return image.texture != nullptr ? static_cast<float>(image.width)
                                            : advance(glyph, pixelSize);
        }
        float ascent(float pixelSize) const override {
            TTF_Font* font = owner_.font(pixelSize);
            return font ? static_cast<float>(TTF_FontAscent(font)) : FontMetrics::ascent(pixelSize);
        }
        // SDL_ttf gives the descent as a negative number below the baseline, while layout
        // subtracts a positive distance: -6 becomes 6.
        float descent(float pixelSize) const override {
            TTF_Font* font = owner_.font(pixelSize);
            return font ? static_cast<float>(-TTF_FontDescent(font))
                        : FontMetrics::descent(pixelSize);
        }
        float lineHeight(float pixelSize) const override {
            TTF_Font* font = owner_.font(pixelSize);
            return font ? static_cast<float>(TTF_FontLineSkip(font))
                        : FontMetrics::lineHeight(pixelSize);
        }

    private:
        Resources& owner_;
    };

    Resources(SDL_Renderer* r, Log& l, std::filesystem::path content,
              std::vector<std::filesystem::path> candidates)
        : renderer(r),
          log(l),
          contentRoot(std::move(content)),
          fontCandidates(std::move(candidates)),
          metrics(*this) {}

    // Fonts must be closed before TTF_Quit shuts the library down, and the textures need their
    // renderer to be still alive. TTF_Quit runs only if TTF_Init succeeded here.
    ~Resources() {
        for (auto& [key, image] : glyphs) {
            if (image.texture != nullptr) {
                SDL_DestroyTexture(image.texture);
            }
        }
        for (auto& [path, texture] : sprites) {
            if (texture != nullptr) {
                SDL_DestroyTexture(texture);
            }
        }
        for (auto& [size, font] : fonts) {
            TTF_CloseFont(font);
        }
        if (ttfStarted) {
            TTF_Quit();
        }
    }

    // Rounds to the whole pixel size that keys both the font and the glyph cache: 23.6 and 24.2
    // share size 24, 0.2 becomes 1 and 1000 becomes 400.
    static int pixels(float size) {
        return std::clamp(static_cast<int>(std::lround(size)), 1, kLargestFontPixels);
    }

    // Looked up once; after that a missing font is silent.
    const std::filesystem::path* fontPath() {
        if (!fontSearched) {
            // Set before the search, so a failed search or library start is not repeated or logged
            // again.
            fontSearched = true;
            std::error_code ignored;
            for (const auto& candidate : fontCandidates) {
                // The error_code form does not throw for a path that cannot be checked; it just
                // counts as no file, and the next candidate is tried.
                if (std::filesystem::is_regular_file(candidate, ignored)) {
                    foundFont = candidate;
                    break;
                }
            }
            if (foundFont.empty()) {
                log.warning("ui: no font found (looked for DejaVuSans.ttf); texts are not drawn");
            } else if (TTF_Init() != 0) {
                log.warning(std::string("ui: cannot start the font library: ") + TTF_GetError() +
                            "; texts are not drawn");
                foundFont.clear();
            } else {
                ttfStarted = true;
            }
        }
        return foundFont.empty() ? nullptr : &foundFont;
    }

    TTF_Font* font(float size) {
        const std::filesystem::path* path = fontPath();
        if (path == nullptr) {
            return nullptr;
        }
        const int px = pixels(size);
        auto found = fonts.find(px);
        if (found != fonts.end()) {
            return found->second;
        }
        TTF_Font* opened = TTF_OpenFont(path->c_str(), px);
        if (opened == nullptr) {
            log.warning("ui: cannot open font " + path->string() + ": " + TTF_GetError() +
                        "; texts are not drawn");
            // With the path cleared, fontPath returns null from now on, so the failure is logged
            // once and no other size is tried.
            foundFont.clear();
            return nullptr;
        }
        fonts.emplace(px, opened);
        return opened;
    }

    const GlyphImage& glyph(float size, char32_t codePoint) {
        const auto key = std::make_pair(pixels(size), codePoint);
        auto found = glyphs.find(key);
        if (found != glyphs.end()) {
            return found->second;
        }
        GlyphImage image;
        if (TTF_Font* f = font(size)) {
            // White, so each vertex's colour tints it.
            if (SDL_Surface* s = TTF_RenderGlyph32_Blended(f, codePoint, {255, 255, 255, 255})) {
                image.texture = SDL_CreateTextureFromSurface(renderer, s);
                image.width = s->w;
                // The texture has its own copy of the pixels, so the surface is freed whether or
                // not the texture was made.
                SDL_FreeSurface(s);
                if (image.texture != nullptr) {
                    SDL_SetTextureBlendMode(image.texture, SDL_BLENDMODE_BLEND);
                }
            }
        }
        // Map entries stay in place when others are added, and none are removed before the
        // destructor, so callers may hold on to the reference.
        return glyphs.emplace(key, image).first->second;
    }

    SDL_Texture* sprite(const std::string& relative) {
        auto found = sprites.find(relative);
        if (found != sprites.end()) {
            return found->second;
        }
        const std::filesystem::path file = contentRoot / relative;
        int w = 0, h = 0, channels = 0;
        SDL_Texture* texture = nullptr;
        // Four channels are requested whatever the file holds, so a row is w * 4 bytes, as the
        // RGBA32 texture and the update below expect.
        if (stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4)) {
            texture =
                SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
            if (texture != nullptr) {
                SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            }
            stbi_image_free(pixels);
        }
        if (texture == nullptr) {
            log.warning("ui: cannot load sprite " + file.string() + "; drawn as a plain rectangle");
        }
        // A null texture is stored too, so a sprite that failed is not read or logged again on the
        // next draw.
        sprites.emplace(relative, texture);
        return texture;
    }

    // Flips y and then scales: with a screen height of 600 and scaleY 2, y 150 becomes (600 - 150)
    // * 2 = 900.
    SDL_FPoint toOutput(Vec2 p) const { return {p.x * scaleX, (screenHeight - p.y) * scaleY}; }

    SDL_Renderer* renderer;
    Log& log;
    std::filesystem::path contentRoot;
    std::vector<std::filesystem::path> fontCandidates;
    std::filesystem::path foundFont;
    bool fontSearched = false;
    bool ttfStarted = false;
    std::map<int, TTF_Font*> fonts;
    std::map<std::pair<int, char32_t>, GlyphImage> glyphs;
    std::map<std::string, SDL_Texture*> sprites;
    TtfMetrics metrics;
    float screenHeight = 0;
    float scaleX = 1, scaleY = 1;
};

SdlUiPainter::SdlUiPainter(SDL_Renderer* renderer, Log& log, std::filesystem::path contentRoot,
                           std::vector<std::filesystem::path> fontCandidates)
    : resources_(std::make_unique<Resources>(renderer, log, std::move(contentRoot),
                                             std::move(fontCandidates))) {}

SdlUiPainter::~SdlUiPainter() = default;

std::vector<std::filesystem::path> SdlUiPainter::defaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
            "/usr/local/share/fonts/DejaVuSans.ttf"};
}

bool SdlUiPainter::hasFont() const {
    // More than a query: the first call searches for a font, starts the library and opens this
    // size, and each of these steps can log a warning.
    return resources_->font(24) != nullptr;
}

const FontMetrics& SdlUiPainter::fontMetrics() const {
    return resources_->metrics;
}

void SdlUiPainter::begin(Vec2 screenSize) {
    Resources& r = *resources_;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(r.renderer, &w, &h) != 0 || screenSize.x <= 0 ||
        screenSize.y <= 0) {
        // Without a usable output size the screen size stands in for it, which makes the scale
        // about 1.
        w = static_cast<int>(screenSize.x);
        h = static_cast<int>(screenSize.y);
    }
    // The output may have more pixels than the window reports (high-density screens).
    r.screenHeight = screenSize.y;
    // A screen 400 wide on an output of 800 pixels gives a scaleX of 2. An empty screen size falls
    // back to 1 instead of dividing by zero.
    r.scaleX = screenSize.x > 0 ? static_cast<float>(w) / screenSize.x : 1.0f;
    r.scaleY = screenSize.y > 0 ? static_cast<float>(h) / screenSize.y : 1.0f;
    // Shapes without a texture use the renderer's blend mode, and without this their alpha would
    // have no effect. Textures carry their own mode, set when they are loaded.
    SDL_SetRenderDrawBlendMode(r.renderer, SDL_BLENDMODE_BLEND);
}

void SdlUiPainter::fillRect(const ScreenRect& rect, Color color) {
    Resources& r = *resources_;
    // SDL places a rectangle by its top left corner, which is the top edge here because y grows
    // upwards.
    const SDL_FPoint topLeft = r.toOutput({rect.x, rect.top()});
    const SDL_FRect box{topLeft.x, topLeft.y, rect.width * r.scaleX, rect.height * r.scaleY};
    const SDL_Color c = sdlColor(color);
    SDL_SetRenderDrawColor(r.renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r.renderer, &box);
}

void SdlUiPainter::drawImage(const ImageDraw& image) {
    Resources& r = *resources_;
    // With a null texture, whether no sprite is named or loading failed, SDL fills the triangles
    // with the vertex colours alone.
    SDL_Texture* texture = image.sprite.empty() ? nullptr : r.sprite(image.sprite);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(image.triangles.size());
    for (const UiVertex& v : image.triangles) {
        vertices.push_back({r.toOutput(v.position), sdlColor(v.color), {v.uv.x, v.uv.y}});
    }
    // No index list is given, so SDL takes the vertices three at a time, in order.
    SDL_RenderGeometry(r.renderer, texture, vertices.data(), static_cast<int>(vertices.size()),
                       nullptr, 0);
}

void SdlUiPainter::drawText(const TextGeometry& text) {
    Resources& r = *resources_;
    if (r.font(text.pixelSize) == nullptr) {
        return;
    }
    for (std::size_t q = 0; q < text.quadCount(); ++q) {
        const GlyphImage& image = r.glyph(text.pixelSize, text.glyphs[q]);
        if (image.texture == nullptr) {
            continue;
        }
        // Glyph q owns vertices 4q to 4q + 3. Each glyph has its own texture and so needs its own
        // draw call; the six indices make two triangles out of the four corners.
        SDL_Vertex corners[4];
        for (int k = 0; k < 4; ++k) {
            const UiVertex& v = text.vertices[q * 4 + static_cast<std::size_t>(k)];
            corners[k] = {r.toOutput(v.position), sdlColor(v.color), {v.uv.x, v.uv.y}};
        }
        SDL_RenderGeometry(r.renderer, image.texture, corners, 4, TextGeometry::kQuadTriangles, 6);
    }
}

}  // namespace cr
