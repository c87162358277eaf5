/*
 * Draws the current ads over the game and lets the player close a full-screen one. handleInput and
 * draw both take the state afresh from the ad platform, and both get their rectangle from
 * closeButton, so the spot that reacts is the spot that is painted. Rectangles are worked out from
 * the screen size, with y growing upwards.
 */
#include "platform/app/AdOverlayView.h"

#include <cmath>
#include <string>

#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextGeometry.h"
#include "platform/ui/UiService.h"

namespace cr {

namespace {
const char* kindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "Banner";
        case AdKind::Interstitial:
            return "Interstitial";
        case AdKind::Rewarded:
            return "Rewarded video";
    }
    return "Ad";
}
}  // namespace

// A square set half its side in from the right and top edges. On a 1920 by 1080 screen the side is
// 86.4, which puts its lower left corner at 1790.4, 950.4; screens under 600 high get the 48
// minimum.
ScreenRect AdOverlayView::closeButton(Vec2 screenSize) {
    const float side = std::max(48.0f, screenSize.y * 0.08f);
    return {screenSize.x - side * 1.5f, screenSize.y - side * 1.5f, side, side};
}

ScreenRect AdOverlayView::bannerRect(Vec2 screenSize) {
    const float height = std::max(40.0f, screenSize.y * 0.08f);
    return {screenSize.x * 0.2f, 0, screenSize.x * 0.6f, height};
}

void AdOverlayView::handleInput(const Input& input, Vec2 screenSize) {
    auto overlay = ads_.overlay();
    if (!overlay || !overlay->closeEnabled || !input.getPointerButtonDown(PointerButton::Left)) {
        return;
    }
    if (closeButton(screenSize).contains(input.pointerPosition())) {
        ads_.closeCurrent();
    }
}

void AdOverlayView::drawLabel(UiPainter& painter, const std::string& text, ScreenRect rect,
                              float size, Color color) const {
    TextLayout layout{rect, size, TextAlignment::MiddleCenter, color};
    painter.drawText(buildTextGeometry(text, layout, painter.fontMetrics()));
}

void AdOverlayView::draw(UiPainter& painter, Vec2 screenSize) const {
    if (const auto& banner = ads_.banner()) {
        ScreenRect rect = bannerRect(screenSize);
        painter.fillRect(rect, Color{0.95f, 0.85f, 0.3f, 1});
        drawLabel(painter, banner->advertiser + " banner", rect, rect.height * 0.45f,
                  Color{0.1f, 0.1f, 0.1f, 1});
    }
    auto overlay = ads_.overlay();
    if (!overlay) {
        return;
    }
    // Painted after the banner, so a full-screen ad dims the banner along with everything else.
    painter.fillRect({0, 0, screenSize.x, screenSize.y}, Color{0.05f, 0.05f, 0.1f, 0.92f});
    ScreenRect middle{0, screenSize.y * 0.45f, screenSize.x, screenSize.y * 0.2f};
    drawLabel(painter, std::string(kindName(overlay->kind)) + " from " + overlay->advertiser,
              middle, screenSize.y * 0.06f, Color{1, 1, 1, 1});
    ScreenRect below{0, screenSize.y * 0.3f, screenSize.x, screenSize.y * 0.1f};
    // Rounded up so that the count reads 1 through the last second: 0.2 seconds left shows 1, and
    // 4.2 shows 5.
    int seconds = static_cast<int>(std::ceil(overlay->secondsLeft));
    drawLabel(painter, "closes in " + std::to_string(seconds) + " s", below, screenSize.y * 0.04f,
              Color{0.8f, 0.8f, 0.8f, 1});
    ScreenRect close = closeButton(screenSize);
    Color button = overlay->closeEnabled ? Color{0.9f, 0.2f, 0.2f, 1} : Color{0.4f, 0.4f, 0.4f, 1};
    painter.fillRect(close, button);
    drawLabel(painter, "X", close, close.height * 0.6f, Color{1, 1, 1, 1});
}

void paintOverlays(const UiService& ui, const Scene& scene, const AdOverlayView& ads,
                   UiPainter& painter, Vec2 screenSize) {
    ui.draw(scene, painter);  // the GUI pass is painted there, over the canvas, and only there
    // The ads get their own begin and end, started only after the UI has drawn, so they cover it.
    painter.begin(screenSize);
    ads.draw(painter, screenSize);
    painter.end();
}

}  // namespace cr
