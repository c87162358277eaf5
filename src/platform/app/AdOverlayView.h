#pragma once
// Draws the ad platform's banner and full-screen ad over the game in a window, and turns a
// tap on the ad's close button into a close. Headless nothing is drawn; tests close ads
// through the platform itself.
#include "platform/ads/AdPlatform.h"
#include "platform/input/Input.h"
#include "platform/ui/UiPainter.h"

namespace cr {

class Scene;
class UiService;

class AdOverlayView {
public:
    explicit AdOverlayView(AdPlatform& ads) : ads_(ads) {}

    // Taps on the close button; call once a frame after the input has been read.
    void handleInput(const Input& input, Vec2 screenSize);
    void draw(UiPainter& painter, Vec2 screenSize) const;

    static ScreenRect closeButton(Vec2 screenSize);
    static ScreenRect bannerRect(Vec2 screenSize);

private:
    void drawLabel(UiPainter& painter, const std::string& text, ScreenRect rect, float size,
                   Color color) const;
    AdPlatform& ads_;
};

// What a window paints over its 3D view each frame: the canvas, which ends with the GUI pass's
// quads, then the ads over both.
void paintOverlays(const UiService& ui, const Scene& scene, const AdOverlayView& ads,
                   UiPainter& painter, Vec2 screenSize);

}  // namespace cr
