// The glyph atlas for the web page, where SDL2_ttf is not there: the same atlas, with glyphs
// rasterised by stb_truetype. A glyph's image is laid out as the desktop's font library lays
// it out, so texts measure alike: as wide as its advance (or its ink, when wider) and as tall
// as the font, with the baseline the font's ascent below the top. No hinting, so an edge may
// fall a pixel away from the desktop's.
#include <epoxy/gl.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/gl/GlGlyphAtlas.h"

namespace cr {

// The font file, read once, and its metrics at each pixel size.
class GlGlyphAtlas::Font {
public:
    struct Sized {
        float scale = 0;
        int ascent = 0, descent = 0, lineSkip = 0;  // descent negative, as the font says
    };

    class Metrics : public FontMetrics {
    public:
        explicit Metrics(GlGlyphAtlas& atlas) : atlas_(atlas) {}
        float advance(char32_t glyph, float pixelSize) const override {
            Font& font = *atlas_.font_;
            const int px = pixels(pixelSize);
            if (!font.open() || !font.has(glyph)) {
                return FontMetrics::advance(glyph, pixelSize);
            }
            return static_cast<float>(font.advance(glyph, px));
        }
        float glyphWidth(char32_t glyph, float pixelSize) const override {
            const AtlasGlyph& image = atlas_.glyph(pixels(pixelSize), glyph);
            return image.drawn ? static_cast<float>(image.width) : advance(glyph, pixelSize);
        }
        float ascent(float pixelSize) const override {
            Font& font = *atlas_.font_;
            return font.open() ? static_cast<float>(font.at(pixels(pixelSize)).ascent)
                               : FontMetrics::ascent(pixelSize);
        }
        float descent(float pixelSize) const override {
            Font& font = *atlas_.font_;
            return font.open() ? static_cast<float>(-font.at(pixels(pixelSize)).descent)
                               : FontMetrics::descent(pixelSize);
        }
        float lineHeight(float pixelSize) const override {
            Font& font = *atlas_.font_;
            return font.open() ? static_cast<float>(font.at(pixels(pixelSize)).lineSkip)
                               : FontMetrics::lineHeight(pixelSize);
        }

    private:
        GlGlyphAtlas& atlas_;
    };

    Font(GlGlyphAtlas& atlas, Log& log, std::vector<std::filesystem::path> candidates)
        : metrics(atlas), log_(log), candidates_(std::move(candidates)) {}

    bool open() {
        if (!searched_) {
            search();
        }
        return ready_;
    }

    bool has(char32_t glyph) const {
        return stbtt_FindGlyphIndex(&info_, static_cast<int>(glyph)) != 0;
    }

    // The font's size is its em in pixels, as the desktop's font library takes a size.
    const Sized& at(int px) {
        auto found = sizes_.find(px);
        if (found != sizes_.end()) {
            return found->second;
        }
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        Sized sized;
        sized.scale = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(px));
        sized.ascent = static_cast<int>(std::ceil(static_cast<float>(ascent) * sized.scale));
        sized.descent = static_cast<int>(std::floor(static_cast<float>(descent) * sized.scale));
        sized.lineSkip =
            static_cast<int>(std::ceil(static_cast<float>(ascent - descent + gap) * sized.scale));
        return sizes_.emplace(px, sized).first->second;
    }

    int advance(char32_t glyph, int px) {
        int step = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_, static_cast<int>(glyph), &step, &bearing);
        return static_cast<int>(std::lround(static_cast<float>(step) * at(px).scale));
    }

    // White with the glyph's coverage as alpha, tight rows; empty for a blank glyph.
    std::vector<std::uint8_t> render(char32_t glyph, int px, int& width, int& height) {
        const Sized& sized = at(px);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(&info_, static_cast<int>(glyph), sized.scale, sized.scale, &x0,
                                    &y0, &x1, &y1);
        width = std::max(advance(glyph, px), x1);
        height = sized.ascent - sized.descent;
        if (x1 <= x0 || y1 <= y0 || width <= 0 || height <= 0) {
            return {};
        }
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height, 0);
        // Ink left of the pen or above the font's ascent is cut, as the desktop's glyphs are.
        const int left = std::max(x0, 0);
        const int top = std::max(sized.ascent + y0, 0);
        const int inkWidth = std::min(x1, width) - left;
        const int inkHeight = std::min(sized.ascent + y1, height) - top;
        if (inkWidth > 0 && inkHeight > 0) {
            stbtt_MakeCodepointBitmapSubpixel(
                &info_, coverage.data() + static_cast<std::size_t>(top) * width + left, inkWidth,
                inkHeight, width, sized.scale, sized.scale, static_cast<float>(left - x0),
                static_cast<float>(top - sized.ascent - y0), static_cast<int>(glyph));
        }
        std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            rgba[i * 4 + 3] = coverage[i];
        }
        return rgba;
    }

    Metrics metrics;

private:
    // Looked up once; after that a missing font is silent.
    void search() {
        searched_ = true;
        std::error_code ignored;
        for (const auto& candidate : candidates_) {
            if (!std::filesystem::is_regular_file(candidate, ignored)) {
                continue;
            }
            std::ifstream in(candidate, std::ios::binary);
            data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            const int offset = stbtt_GetFontOffsetForIndex(data_.data(), 0);
            if (offset >= 0 && stbtt_InitFont(&info_, data_.data(), offset) != 0) {
                ready_ = true;
                return;
            }
            log_.warning("ui: cannot read font " + candidate.string() + "; texts are not drawn");
            return;
        }
        log_.warning("ui: no font found (looked for DejaVuSans.ttf); texts are not drawn");
    }

    Log& log_;
    std::vector<std::filesystem::path> candidates_;
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
    bool searched_ = false;
    bool ready_ = false;
    std::map<int, Sized> sizes_;
};

GlGlyphAtlas::GlGlyphAtlas(Log& log, std::vector<std::filesystem::path> fontCandidates)
    : font_(std::make_unique<Font>(*this, log, std::move(fontCandidates))) {}

GlGlyphAtlas::~GlGlyphAtlas() {
    if (texture_ != 0) {
        glDeleteTextures(1, &texture_);
    }
}

// The page's files hold the font where the desktop's usual place is.
std::vector<std::filesystem::path> GlGlyphAtlas::defaultFontPaths() {
    return {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
}

bool GlGlyphAtlas::hasFont() {
    return font_->open();
}

const FontMetrics& GlGlyphAtlas::metrics() const {
    return font_->metrics;
}

const AtlasGlyph& GlGlyphAtlas::glyph(int pixelSize, char32_t codePoint) {
    const int px = std::clamp(pixelSize, 1, kLargestFontPixels);
    const auto key = std::make_pair(px, codePoint);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) {
        return found->second;
    }
    if (texture_ == 0) {
        clear();
    }
    AtlasGlyph entry;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rows;
    if (font_->open() && font_->has(codePoint)) {
        rows = font_->render(codePoint, px, width, height);
    }
    if (!rows.empty()) {
        entry = store(width, height, rows.data());
    }
    return glyphs_.emplace(key, entry).first->second;
}

}  // namespace cr
