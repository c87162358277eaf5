#pragma once
// How wide and tall glyphs are, for laying out text. This base gives a fixed model (every glyph
// as wide as 0.6 of the pixel size) so headless layouts are reproducible; a drawing backend
// with a real font overrides it.
namespace cr {

class FontMetrics {
public:
    virtual ~FontMetrics() = default;

    // How far the pen moves after this glyph.
    virtual float advance(char32_t /*glyph*/, float pixelSize) const { return 0.6f * pixelSize; }
    // Width of the glyph's image starting at the pen.
    virtual float glyphWidth(char32_t glyph, float pixelSize) const {
        return advance(glyph, pixelSize);
    }
    // Above and below the baseline, both positive.
    virtual float ascent(float pixelSize) const { return 0.8f * pixelSize; }
    virtual float descent(float pixelSize) const { return 0.2f * pixelSize; }
    virtual float lineHeight(float pixelSize) const {
        return ascent(pixelSize) + descent(pixelSize);
    }
};

}  // namespace cr
