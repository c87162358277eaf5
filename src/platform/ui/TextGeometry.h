#pragma once
// The glyph quads of a laid-out text, in screen pixels. Quad i is vertices[4i..4i+3] in the
// order bottom-left, bottom-right, top-right, top-left (drawn as triangles 0-1-2 and 2-3-0);
// every quad spans the line's full height, from the descent below the baseline to the ascent
// above it. Vertex hooks may change positions and colours before the text is drawn.
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace cr {

class FontMetrics;
enum class TextAlignment;

struct UiVertex {
    Vec2 position;
    Color color;
    Vec2 uv;  // 0..1 across the glyph or image, v downwards from its top
};

struct TextGeometry {
    static constexpr int kQuadTriangles[6] = {0, 1, 2, 2, 3, 0};

    std::vector<char32_t> glyphs;  // one per quad
    std::vector<UiVertex> vertices;
    float pixelSize = 0;

    std::size_t quadCount() const { return glyphs.size(); }
    bool empty() const { return glyphs.empty(); }
};

struct TextLayout {
    ScreenRect rect;
    float pixelSize = 0;
    TextAlignment alignment;
    Color color;
};

// Lays out UTF-8 text (lines split at '\n', no wrapping) within the rectangle. Blanks move the
// pen but get no quad; malformed UTF-8 shows as U+FFFD.
TextGeometry buildTextGeometry(std::string_view text, const TextLayout& layout,
                               const FontMetrics& metrics);

// The code points of UTF-8 text.
std::vector<char32_t> decodeUtf8(std::string_view text);

}  // namespace cr
