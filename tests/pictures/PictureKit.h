#pragma once
// The whole game headless, as the level kit runs it, with a GL context on SDL's offscreen
// driver beside it: nothing is drawn while the game runs, and a picture is the last frame
// drawn once offscreen with the canvas, the GUI pass and the ad overlays over it, as the
// window's own captures draw it. Every picture is kept as a PNG under the build folder, one
// folder per screen size (`pictures/1280x720/<name>.png`), checked to be a whole frame of
// that size that is more than one flat colour.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "autopilot/Fingers.h"
#include "autopilot/ScreenControls.h"
#include "level/LevelTestKit.h"
#include "platform/app/AdOverlayView.h"
#include "platform/app/ScreenDrawing.h"
#include "platform/render/RenderService.h"
#include "platform/render/gl/GlContext.h"

#ifndef CR_PICTURES_DIR
#define CR_PICTURES_DIR "pictures"
#endif

namespace cr::testing {

// A desktop window, and a tall phone held sideways.
inline constexpr PixelSize kPictureSizes[] = {{1280, 720}, {2340, 1080}};

// "1280x720": the size's folder, and the end of its tests' names.
inline std::string sizeName(PixelSize size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// What a PNG holds, read back from the file.
struct PictureFile {
    int width = 0;
    int height = 0;
    std::size_t colours = 0;  // distinct RGB values
};

inline std::optional<PictureFile> readPicture(const std::filesystem::path& file) {
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
    if (pixels == nullptr) {
        return std::nullopt;
    }
    std::unordered_set<std::uint32_t> colours;
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < total; ++i) {
        const stbi_uc* p = pixels + i * 3;
        colours.insert((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
    stbi_image_free(pixels);
    return PictureFile{width, height, colours.size()};
}

class PictureKit {
public:
    explicit PictureKit(PixelSize size = kPictureSizes[0]) : ads_(kit.ads), size_(size) {
        std::string error;
        window_ = GlWindow::openOffscreen(size_, error);
        if (!window_) {
            ADD_FAILURE() << "no GL context on the offscreen driver: " << error;
            return;
        }
        drawing_ = std::make_unique<ScreenDrawing>(window_->dialect(), kit.log, CR_CONTENT_DIR);
        if (!drawing_->ok()) {
            ADD_FAILURE() << "the drawing did not build: " << drawing_->error();
            drawing_.reset();
            return;
        }
        kit.app.setScreenSize({size_.width, size_.height});
        std::error_code ignored;
        std::filesystem::create_directories(folder(), ignored);
    }

    std::filesystem::path folder() const {
        return std::filesystem::path(CR_PICTURES_DIR) / sizeName(size_);
    }
    PixelSize size() const { return size_; }
    bool ready() const { return drawing_ != nullptr; }

    // The frame just run, as `name`.png; false (with the failure added) when it is not a whole
    // picture of the screen's size in more than one colour.
    bool capture(const std::string& name) {
        if (!ready()) {
            ADD_FAILURE() << name << ": nothing to draw with";
            return false;
        }
        const std::filesystem::path file = folder() / (name + ".png");
        const Vec2 screen{static_cast<float>(size_.width), static_cast<float>(size_.height)};
        const FrameDrawing::Overlays overlays = [this](UiPainter& painter, Vec2 size) {
            paintOverlays(kit.ui, kit.scene(), ads_, painter, size);
        };
        const CaptureResult result =
            drawing_->capture({file.string(), 1}, &kit.engine.get<RenderService>().lastFrame(),
                              overlays, screen, size_);
        if (!result.written) {
            ADD_FAILURE() << name << ": not written: " << result.error;
            return false;
        }
        std::cout << "picture: " << file.string() << "\n";
        const std::optional<PictureFile> read = readPicture(file);
        if (!read) {
            ADD_FAILURE() << file.string() << ": not a PNG that reads back";
            return false;
        }
        EXPECT_EQ(read->width, size_.width) << file.string();
        EXPECT_EQ(read->height, size_.height) << file.string();
        EXPECT_NE(read->colours, 1u) << file.string() << ": one flat colour";
        return read->width == size_.width && read->height == size_.height && read->colours > 1;
    }

    // Frames until `done` holds, at most `seconds` of them; whether it came to hold.
    template <typename Done>
    bool runUntil(Done done, double seconds) {
        const int most = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < most; ++i) {
            if (done()) {
                return true;
            }
            kit.frame();
        }
        return done();
    }

    // A finger on the middle of the control, lifted the next frame, as a player taps it;
    // false when no such control can be pressed now.
    bool tap(std::string_view name) {
        const std::optional<ScreenControl> control = findControl(kit.scene(), kit.ui, {name});
        return control && tapAt(control->at());
    }
    bool tapAt(Vec2 at) {
        for (InputEvent& event : fingers_.hold({{"tap", at}})) {
            kit.send(std::move(event));
        }
        kit.frame();
        for (InputEvent& event : fingers_.releaseAll()) {
            kit.send(std::move(event));
        }
        kit.frame();
        return true;
    }

    LevelTestKit kit;

private:
    AdOverlayView ads_;
    PixelSize size_;
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<ScreenDrawing> drawing_;
    Fingers fingers_;
};

}  // namespace cr::testing
