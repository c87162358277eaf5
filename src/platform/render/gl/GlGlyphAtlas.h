#pragma once
// Glyphs from SDL2_ttf in one GL texture, shared by the canvas painter and world texts.
// Each glyph is drawn white (vertex colours tint it) at its pixel size, converted from the
// font library's ARGB to RGBA bytes (phones' GL takes no other order), and copied into a
// shelf of the atlas. When the atlas is full it is cleared; `generation` counts the clears,
// and the listener set with `onClear` runs first so pending draws can be flushed.
// A missing font costs one log line; texts are then not drawn.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/FontMetrics.h"

namespace cr {

class Log;

struct AtlasGlyph {
    bool drawn = false;  // false: nothing to show (blank or missing from the font)
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    int width = 0, height = 0;
};

class GlGlyphAtlas {
public:
    explicit GlGlyphAtlas(Log& log,
                          std::vector<std::filesystem::path> fontCandidates = defaultFontPaths());
    GlGlyphAtlas(const GlGlyphAtlas&) = delete;
    GlGlyphAtlas& operator=(const GlGlyphAtlas&) = delete;
    ~GlGlyphAtlas();

    // The usual places of the DejaVu Sans font.
    static std::vector<std::filesystem::path> defaultFontPaths();

    bool hasFont();
    // Real glyph sizes once a font is open; the fixed model without one.
    const FontMetrics& metrics() const;
    // The glyph at a whole pixel size (clamped to 1..400), added on first use.
    const AtlasGlyph& glyph(int pixelSize, char32_t codePoint);
    unsigned texture() const { return texture_; }
    int generation() const { return generation_; }
    void onClear(std::function<void()> listener) { onClear_ = std::move(listener); }

    static int pixels(float size);

private:
    static constexpr int kLargestFontPixels = 400;
    static constexpr int kLargestAtlas = 2048;
    static constexpr int kPadding = 1;  // keeps neighbours out of a glyph's filtered edge

    class Font;
    void clear();  // the shelves and the texture: GlGlyphAtlasShelves.cpp, for both font readers
    bool place(int width, int height, int& x, int& y);
    // Tight RGBA rows of a rendered glyph, placed (growing the atlas when full) and uploaded.
    AtlasGlyph store(int width, int height, const std::uint8_t* rgba);

    std::unique_ptr<Font> font_;
    unsigned texture_ = 0;
    int side_ = 1024;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int generation_ = 0;
    std::map<std::pair<int, char32_t>, AtlasGlyph> glyphs_;
    std::function<void()> onClear_;
};

}  // namespace cr
