// What the picture tests read back from a PNG: its size and how many colours it holds, so a
// frame of one flat colour (nothing drawn over the clear) is told from a picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pictures/PictureKit.h"
#include "platform/render/gl/GlCapture.h"
#include "support/HeadlessServices.h"

namespace cr {
namespace {

TEST(PictureFile, ReadsTheSizeAndCountsTheColoursOfAPngAndRefusesAnythingElse) {
    const std::filesystem::path folder = testing::freshFolder("picture-file");
    constexpr PixelSize kSize{4, 2};
    std::vector<std::uint8_t> flat(kSize.width * kSize.height * 4, 0);
    for (std::size_t i = 0; i < flat.size(); i += 4) {
        flat[i] = 24;
        flat[i + 1] = 28;
        flat[i + 2] = 36;
        flat[i + 3] = 255;
    }
    std::vector<std::uint8_t> twoColours = flat;
    twoColours[4 * 5 + 1] = 200;  // one pixel of the eight greener

    const struct {
        const char* name;
        std::vector<std::uint8_t> pixels;
        std::size_t colours;
    } cases[] = {{"flat", flat, 1}, {"two colours", twoColours, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = folder / (std::string(c.name) + ".png");
        std::string error;
        ASSERT_TRUE(writePng(file.string(), kSize, c.pixels, error)) << error;
        const std::optional<testing::PictureFile> read = testing::readPicture(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->width, 4);
        EXPECT_EQ(read->height, 2);
        EXPECT_EQ(read->colours, c.colours);
    }

    const std::filesystem::path notPng = folder / "not.png";
    std::ofstream(notPng) << "not a picture";
    EXPECT_FALSE(testing::readPicture(notPng));
    EXPECT_FALSE(testing::readPicture(folder / "absent.png"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cr
