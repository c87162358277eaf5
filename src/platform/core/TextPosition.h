#pragma once
// Where a byte of a text file sits, for messages about broken files.
#include <cstddef>
#include <string>
#include <string_view>

namespace cr {

struct TextPosition {
    std::size_t line = 1;    // 1-based
    std::size_t column = 1;  // 1-based, in bytes
};

// `byte` is 1-based, as the JSON parser reports the last byte it read.
TextPosition textPosition(std::string_view text, std::size_t byte);
// "line 3, column 7"
std::string describePosition(std::string_view text, std::size_t byte);

}  // namespace cr
