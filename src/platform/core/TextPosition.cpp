/*
 * Turns a byte count into a line and column by counting newlines before it.
 */
#include "platform/core/TextPosition.h"

#include <algorithm>

namespace cr {

TextPosition textPosition(std::string_view text, std::size_t byte) {
    const std::size_t offset = std::min(byte > 0 ? byte - 1 : 0, text.size());
    TextPosition position;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++position.line;
            lineStart = i + 1;
        }
    }
    position.column = offset - lineStart + 1;
    return position;
}

std::string describePosition(std::string_view text, std::size_t byte) {
    TextPosition p = textPosition(text, byte);
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column);
}

}  // namespace cr
