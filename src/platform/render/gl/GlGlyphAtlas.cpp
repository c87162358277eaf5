/*
 * Renders glyphs with SDL2_ttf, caches where each landed in the atlas and measures text with the
 * same font. A request goes from the cache to the font opened at that pixel size, then through a
 * repacked RGBA copy to store(), which places and uploads it. The font file is looked for at the
 * first request that needs it, not at construction. Adding a glyph makes GL calls, so the context
 * must be current then.
 */
#include "platform/render/gl/GlGlyphAtlas.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/Log.h"

namespace cr {

// The font file, opened once per pixel size, and the metrics laid out with it.
class GlGlyphAtlas::Font {
public:
    // Measures with the open font and falls back to the FontMetrics base where there is none. It
    // is built while the atlas is still constructing font_, so the constructor only keeps the
    // reference and the methods read font_ later.
    class Metrics : public FontMetrics {
    public:
        explicit Metrics(GlGlyphAtlas& atlas) : atlas_(atlas) {}
        float advance(char32_t glyph, float pixelSize) const override {
            TTF_Font* font = atlas_.font_->at(pixels(pixelSize));
            int minX = 0, maxX = 0, minY = 0, maxY = 0, step = 0;
            if (font == nullptr ||
                TTF_GlyphMetrics32(font, glyph, &minX, &maxX, &minY, &maxY, &step) != 0) {
                return FontMetrics::advance(glyph, pixelSize);
            }
            return static_cast<float>(step);
        }
        // Not a plain query: an unseen glyph is rendered and uploaded here, which can clear the
        // atlas and run the onClear listener.
        float glyphWidth(char32_t glyph, float pixelSize) const override {
            const AtlasGlyph& image = atlas_.glyph(pixels(pixelSize), glyph);
            return image.drawn ? static_cast<float>(image.width) : advance(glyph, pixelSize);
        }
        float ascent(float pixelSize) const override {
            TTF_Font* font = atlas_.font_->at(pixels(pixelSize));
            return font ? static_cast<float>(TTF_FontAscent(font)) : FontMetrics::ascent(pixelSize);
        }
        // SDL_ttf gives the descent as a negative offset from the baseline; the sign is turned, so
        // -4 becomes 4.
        float descent(float pixelSize) const override {
            TTF_Font* font = atlas_.font_->at(pixels(pixelSize));
            return font ? static_cast<float>(-TTF_FontDescent(font))
                        : FontMetrics::descent(pixelSize);
        }
        float lineHeight(float pixelSize) const override {
            TTF_Font* font = atlas_.font_->at(pixels(pixelSize));
            return font ? static_cast<float>(TTF_FontLineSkip(font))
                        : FontMetrics::lineHeight(pixelSize);
        }

    private:
        GlGlyphAtlas& atlas_;
    };

    Font(GlGlyphAtlas& atlas, Log& log, std::vector<std::filesystem::path> candidates)
        : metrics(atlas), log_(log), candidates_(std::move(candidates)) {}
    // Fonts must be closed while the library is still running. TTF_Quit is called only if TTF_Init
    // succeeded here.
    ~Font() {
        for (auto& [size, font] : fonts_) {
            TTF_CloseFont(font);
        }
        if (started_) {
            TTF_Quit();
        }
    }

    // Null means no usable font; otherwise the font stays owned by this class. One failed open
    // empties path_, after which every size gives null, even those already open, which wait in
    // fonts_ for the destructor.
    TTF_Font* at(int px) {
        if (!searched_) {
            search();
        }
        if (path_.empty()) {
            return nullptr;
        }
        auto found = fonts_.find(px);
        if (found != fonts_.end()) {
            return found->second;
        }
        TTF_Font* opened = TTF_OpenFont(path_.c_str(), px);
        if (opened == nullptr) {
            log_.warning("ui: cannot open font " + path_.string() + ": " + TTF_GetError() +
                         "; texts are not drawn");
            path_.clear();
            return nullptr;
        }
        fonts_.emplace(px, opened);
        return opened;
    }

    Metrics metrics;

private:
    // Looked up once; after that a missing font is silent.
    void search() {
        searched_ = true;
        // With an error code, a path that cannot be examined counts as no file instead of
        // throwing.
        std::error_code ignored;
        for (const auto& candidate : candidates_) {
            if (std::filesystem::is_regular_file(candidate, ignored)) {
                path_ = candidate;
                break;
            }
        }
        if (path_.empty()) {
            log_.warning("ui: no font found (looked for DejaVuSans.ttf); texts are not drawn");
        } else if (TTF_Init() != 0) {
            log_.warning(std::string("ui: cannot start the font library: ") + TTF_GetError() +
                         "; texts are not drawn");
            path_.clear();
        } else {
            started_ = true;
        }
    }

    Log& log_;
    std::vector<std::filesystem::path> candidates_;
    std::filesystem::path path_;
    bool searched_ = false;
    bool started_ = false;
    std::map<int, TTF_Font*> fonts_;
};

GlGlyphAtlas::GlGlyphAtlas(Log& log, std::vector<std::filesystem::path> fontCandidates)
    : font_(std::make_unique<Font>(*this, log, std::move(fontCandidates))) {}

GlGlyphAtlas::~GlGlyphAtlas() {
    // Zero when no glyph was ever requested; then no GL call is made.
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
    }
}

// In order of preference: the search stops at the first that is a regular file.
std::vector<std::filesystem::path> GlGlyphAtlas::defaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
            "/usr/share/fonts/TTF/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf",
            "/usr/local/share/fonts/DejaVuSans.ttf"};
}

// Finds out by really opening the font at one size, so the first call does the search and may log.
bool GlGlyphAtlas::hasFont() {
    return font_->at(24) != nullptr;
}

const FontMetrics& GlGlyphAtlas::metrics() const {
    return font_->metrics;
}

// The reference points into glyphs_, which clear() empties, so use or copy it before asking for
// another glyph.
const AtlasGlyph& GlGlyphAtlas::glyph(int pixelSize, char32_t codePoint) {
    // Clamped before the key is made, so requests for 400 and 500 share one entry.
    const int px = std::clamp(pixelSize, 1, kLargestFontPixels);
    const auto key = std::make_pair(px, codePoint);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) {
        return found->second;
    }
    // The first request creates the texture through clear(), so the listener runs and the
    // generation becomes 1 before anything is stored.
    if (texture_ == 0) {
        clear();
    }
    AtlasGlyph entry;
    TTF_Font* font = font_->at(px);
    SDL_Surface* argb =
        font ? TTF_RenderGlyph32_Blended(font, codePoint, {255, 255, 255, 255}) : nullptr;
    if (argb != nullptr) {
        // Copied as is: blending onto the cleared surface would darken the soft edges.
        SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
    }
    SDL_Surface* rgba = argb ? SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (rgba != nullptr && rgba->w > 0 && rgba->h > 0) {
        // Tight rows for the upload; the surface may pad its pitch.
        std::vector<std::uint8_t> rows(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        SDL_LockSurface(rgba);
        for (int row = 0; row < rgba->h; ++row) {
            std::memcpy(rows.data() + static_cast<std::size_t>(row) * rgba->w * 4,
                        static_cast<const std::uint8_t*>(rgba->pixels) +
                            static_cast<std::size_t>(row) * rgba->pitch,
                        static_cast<std::size_t>(rgba->w) * 4);
        }
        SDL_UnlockSurface(rgba);
        entry = store(rgba->w, rgba->h, rows.data());
    }
    // Either surface may be null here, which SDL_FreeSurface accepts.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(argb);
    // Inserted only after store(), which may have emptied the map. Glyphs that gave no image are
    // kept too, so they are not rendered again.
    return glyphs_.emplace(key, entry).first->second;
}

}  // namespace cr
