#pragma once
// Paints the canvas onto the window's SDL renderer: rectangles, images (PNG sprites from the
// content folder, loaded on first use) and text in the first font found on the system.
// A missing font or sprite costs one log line: text is then skipped, a sprite becomes a tinted
// rectangle; drawing never fails. SDL stays inside this file pair.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/UiPainter.h"

struct SDL_Renderer;

namespace cr {

class Log;

class SdlUiPainter : public UiPainter {
public:
    // The renderer stays owned by the window and must outlive the painter.
    SdlUiPainter(SDL_Renderer* renderer, Log& log, std::filesystem::path contentRoot,
                 std::vector<std::filesystem::path> fontCandidates = defaultFontPaths());
    SdlUiPainter(const SdlUiPainter&) = delete;
    SdlUiPainter& operator=(const SdlUiPainter&) = delete;
    ~SdlUiPainter() override;

    // The usual places of the DejaVu Sans font.
    static std::vector<std::filesystem::path> defaultFontPaths();

    const FontMetrics& fontMetrics() const override;
    void begin(Vec2 screenSize) override;
    void fillRect(const ScreenRect& rect, Color color) override;
    void drawImage(const ImageDraw& image) override;
    void drawText(const TextGeometry& text) override;

    bool hasFont() const;

private:
    struct Resources;
    std::unique_ptr<Resources> resources_;
};

}  // namespace cr
