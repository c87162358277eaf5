// PNG images from content: decoded to RGBA rows, or refused with the reason before the decoder
// is asked for more than the file could hold.
#include "platform/render/PngImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/TempFolder.h"

namespace cr {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

const std::vector<unsigned char>& corners() {
    static const std::vector<unsigned char> bytes =
        bytesOf(test::readBytes(fs::path(CR_TEST_DIR) / "content/textures/corners.png"));
    return bytes;
}

// A 2x2 picture whose third chunk claims 1.3 GB in a file of 117 bytes (found by the fuzzer:
// the decoder grew its buffer to the claim before reading).
const std::vector<unsigned char> kClaimsGigabytes = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72,
    0xb6, 0x0d, 0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8,
    0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x08, 0x34, 0x00, 0x00, 0x49, 0x49, 0x09, 0x78,
    0x00, 0x00, 0x89, 0x50, 0x4e, 0x47, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63,
    0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x81, 0x34, 0x28, 0xa0, 0x0d, 0x0a, 0x1a, 0x0a, 0x00,
    0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0xdb, 0x52, 0x00, 0x00, 0xf0, 0x02, 0x00, 0x77, 0x00,
    0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x00, 0x44, 0x00, 0x02, 0x86, 0x08,
};

TEST(PngImage, APictureDecodesToRgbaRowsFromTheTop) {
    PngResult result = decodePng(corners(), "corners.png");
    ASSERT_NE(result.image, nullptr) << result.error;
    EXPECT_EQ(result.image->name, "corners.png");
    EXPECT_EQ(result.image->width, 2);
    EXPECT_EQ(result.image->height, 2);
    EXPECT_EQ(result.image->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0,
                                                             255, 255, 255, 255, 255, 128}));
}

TEST(PngImage, WhatIsNoWholePictureIsRefusedWithTheReason) {
    const std::vector<unsigned char>& good = corners();
    std::vector<unsigned char> cut(good.begin(), good.end() - 20);  // inside the pixel data
    // In place of the end marker, the start of a chunk that claims 2 GB, and no more.
    std::vector<unsigned char> claimAtTheEnd(good.begin(), good.end() - 12);
    claimAtTheEnd.insert(claimAtTheEnd.end(), {0x77, 0x00, 0x00, 0x13, 'I', 'D', 'A', 'T', 'x'});
    std::vector<unsigned char> noSignature(good);
    noSignature[0] = 'x';
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* error;
    };
    const Case cases[] = {
        {"a chunk claiming gigabytes", kClaimsGigabytes,
         "a chunk runs past the end of the file (truncated?)"},
        {"a chunk claiming gigabytes in the last bytes", claimAtTheEnd,
         "a chunk runs past the end of the file (truncated?)"},
        {"cut short", cut, "a chunk runs past the end of the file (truncated?)"},
        {"no signature", noSignature, "not a PNG file"},
        {"empty", {}, "not a PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PngResult result = decodePng(c.bytes, "bad.png");
        EXPECT_EQ(result.image, nullptr);
        EXPECT_EQ(result.error, c.error);
    }
}

}  // namespace
}  // namespace cr
