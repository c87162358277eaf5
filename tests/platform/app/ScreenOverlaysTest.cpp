// What a window paints over its 3D view: the canvas, the GUI pass over it once, the ads last.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/app/AdOverlayView.h"
#include "platform/app/GameServices.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "support/HeadlessServices.h"

namespace cr {
namespace {

// Notes each call, so the order and the count of what is painted can be read back.
class NotePainter : public UiPainter {
public:
    std::vector<std::string> ops;
    void begin(Vec2) override { ops.push_back("begin"); }
    void fillRect(const ScreenRect&, Color) override { ops.push_back("fill"); }
    void drawImage(const ImageDraw& image) override { ops.push_back("image " + image.sprite); }
    void drawText(const TextGeometry&) override { ops.push_back("text"); }
    void drawQuad(const QuadDraw& quad) override { ops.push_back("quad " + quad.texture); }
    void end() override { ops.push_back("end"); }
};

// A steering wheel drawn by the GUI pass, half transparent: painted twice, it would look
// nearly opaque.
class WheelOnGui : public Behaviour {
public:
    void onGui() override {
        Gui& gui = engine().get<Gui>();
        gui.color = Color{1, 1, 1, 0.5f};
        gui.drawTexture(GuiRect{0, 0, 20, 20}, "ui/wheel.png");
    }
};

TEST(ScreenOverlays, TheGuiPassIsPaintedOnceOverTheCanvasAndTheAdsOverBoth) {
    Log log(false);
    QueuedInput input;
    const std::filesystem::path folder = testing::freshFolder("overlays");
    GameServices game(log, testing::headlessServices(folder, input));
    game.engine.setScene(std::make_unique<Scene>(game.engine, "Overlays", 1));
    GameObject& canvas = game.engine.scene().createObject("UI");
    canvas.addComponent<Canvas>();
    canvas.addComponent<Image>().sprite = "ui/back.png";
    game.engine.scene().createObject("Wheel").addComponent<WheelOnGui>();
    game.ads.initialise();
    game.ads.showBanner(BannerPosition::Bottom, BannerType::Smart);
    game.engine.tick(1.0f / 60.0f);

    AdOverlayView ads(game.ads);
    NotePainter painter;
    paintOverlays(game.ui, game.engine.scene(), ads, painter, game.screenVector());
    EXPECT_EQ(painter.ops,
              (std::vector<std::string>{"begin", "image ui/back.png", "quad ui/wheel.png", "end",
                                        "begin", "fill", "text", "end"}));
    game.engine.shutdown();
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cr
