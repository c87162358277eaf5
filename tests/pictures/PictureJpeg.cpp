// picture_jpeg QUALITY IN.png OUT.jpg: a picture test's PNG as a JPEG for docs/pictures/, where
// the lossless files of every screen at two sizes would weigh several times as much. Paths are
// used as given; exit code 1 with a line on stderr when the picture cannot be read or written.
#include <stb_image.h>
#include <stb_image_write.h>

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

int fail(const char* what, const char* path) {
    std::fprintf(stderr, "picture_jpeg: cannot %s %s\n", what, path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int quality = 0;
    const std::string_view qualityText = argc == 4 ? argv[1] : "";
    const auto [end, error] =
        std::from_chars(qualityText.data(), qualityText.data() + qualityText.size(), quality);
    if (argc != 4 || error != std::errc{} || end != qualityText.data() + qualityText.size() ||
        quality < 1 || quality > 100) {
        std::fprintf(stderr, "usage: picture_jpeg QUALITY(1-100) IN.png OUT.jpg\n");
        return 2;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(argv[2], &width, &height, &channels, 3);
    if (pixels == nullptr) {
        return fail("read", argv[2]);
    }
    const int written = stbi_write_jpg(argv[3], width, height, 3, pixels, quality);
    stbi_image_free(pixels);
    return written != 0 ? 0 : fail("write", argv[3]);
}
