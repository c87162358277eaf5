// A texture or sprite file from any bytes: RGBA rows of the size it claims, within the side
// limit, or a message; never a read past the end or a huge allocation.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/render/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cr::PngResult result = cr::decodePng(std::span<const unsigned char>(data, size), "fuzz.png");
    if (!result.image) {
        return 0;
    }
    const cr::ImageData& image = *result.image;
    if (image.width <= 0 || image.height <= 0 || image.width > cr::kMaxTextureSide ||
        image.height > cr::kMaxTextureSide ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        __builtin_trap();
    }
    return 0;
}
