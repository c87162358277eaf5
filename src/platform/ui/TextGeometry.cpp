/*
 * Lays text out as one textured quad per visible glyph. The UTF-8 text is decoded, split at
 * newlines and placed line by line, with a pen that moves right by each glyph's advance. Lines are
 * neither wrapped nor cut, so a long one runs past the rectangle. As y grows upwards, later lines
 * have lower baselines.
 */
#include "platform/ui/TextGeometry.h"

#include "platform/ui/FontMetrics.h"
#include "platform/ui/Text.h"

namespace cr {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r';
}

float lineWidth(const std::vector<char32_t>& line, float size, const FontMetrics& metrics) {
    float width = 0;
    for (char32_t c : line) {
        width += metrics.advance(c, size);
    }
    return width;
}

std::vector<std::vector<char32_t>> splitLines(const std::vector<char32_t>& glyphs) {
    // Starting with one line means empty text still has one, so lines.size() - 1 in
    // buildTextGeometry cannot wrap below zero.
    std::vector<std::vector<char32_t>> lines(1);
    for (char32_t c : glyphs) {
        if (c == U'\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(c);
        }
    }
    return lines;
}

// 0 left/upper, 1 centre/middle, 2 right/lower.
int column(TextAlignment a) {
    // Relies on the enum listing three alignments per row: MiddleRight is 5, so column 2 and row
    // 1.
    return static_cast<int>(a) % 3;
}
int row(TextAlignment a) {
    return static_cast<int>(a) / 3;
}

void addQuad(TextGeometry& g, char32_t glyph, float x0, float x1, float y0, float y1, Color c) {
    g.glyphs.push_back(glyph);
    g.vertices.push_back({{x0, y0}, c, {0, 1}});
    g.vertices.push_back({{x1, y0}, c, {1, 1}});
    g.vertices.push_back({{x1, y1}, c, {1, 0}});
    g.vertices.push_back({{x0, y1}, c, {0, 0}});
}

}  // namespace

std::vector<char32_t> decodeUtf8(std::string_view text) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; -1 marks a byte that cannot start
        // a character.
        int extra = lead < 0x80           ? 0
                    : (lead >> 5) == 0x6  ? 1
                    : (lead >> 4) == 0xE  ? 2
                    : (lead >> 3) == 0x1E ? 3
                                          : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, and each following byte adds six bits. E2 82 AC
        // goes 0x2, 0x82, 0x20AC.
        char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (!ok) {
            out.push_back(kReplacement);
            // Skips only the lead byte, so a valid character right after it is still decoded.
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

TextGeometry buildTextGeometry(std::string_view text, const TextLayout& layout,
                               const FontMetrics& metrics) {
    TextGeometry g;
    g.pixelSize = layout.pixelSize;
    if (layout.pixelSize <= 0) {
        return g;
    }
    const float size = layout.pixelSize;
    const auto lines = splitLines(decodeUtf8(text));
    const float ascent = metrics.ascent(size);
    const float descent = metrics.descent(size);
    const float step = metrics.lineHeight(size);
    // Baselines are one step apart, so only the gaps count: three lines with ascent 20, descent 5
    // and step 30 are 85 high.
    const float blockHeight = ascent + descent + step * static_cast<float>(lines.size() - 1);
    const ScreenRect& r = layout.rect;
    const int vertical = row(layout.alignment);
    const float top = vertical == 0   ? r.top()
                      : vertical == 1 ? r.center().y + blockHeight * 0.5f
                                      : r.y + blockHeight;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float baseline = top - ascent - step * static_cast<float>(i);
        const float width = lineWidth(lines[i], size, metrics);
        const int horizontal = column(layout.alignment);
        float pen = horizontal == 0   ? r.x
                    : horizontal == 1 ? r.center().x - width * 0.5f
                                      : r.right() - width;
        for (char32_t c : lines[i]) {
            if (!isBlank(c)) {
                addQuad(g, c, pen, pen + metrics.glyphWidth(c, size), baseline - descent,
                        baseline + ascent, layout.color);
            }
            // Blanks move the pen too, though they get no quad.
            pen += metrics.advance(c, size);
        }
    }
    return g;
}

}  // namespace cr
