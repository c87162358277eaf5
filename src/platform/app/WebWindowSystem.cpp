#include "platform/app/WebWindowSystem.h"

#include <emscripten.h>

#include "platform/app/ScreenDrawing.h"
#include "platform/app/WebWindow.h"
#include "platform/audio/WebAudioBackend.h"
#include "platform/input/WebInputSource.h"

namespace cr {

namespace {

constexpr const char* kCanvas = "#canvas";

// True when the browser opened the address (a new tab); false when a blocker refused it.
// clang-format off
EM_JS(int, crWebOpenUrl, (const char* url), {
    // Asked without "noopener", which makes every answer null, then cut off from this page.
    const opened = window.open(UTF8ToString(url), "_blank");
    if (!opened) {
        return 0;
    }
    opened.opener = null;
    return 1;
});
// clang-format on

class WebGameWindow : public GameWindow {
public:
    WebGameWindow(std::unique_ptr<WebWindow> window, Log& log,
                  const std::filesystem::path& contentRoot)
        : window_(std::move(window)),
          input_(window_->canvas(),
                 [shown = window_.get()] { return static_cast<float>(shown->size().height); }),
          drawing_(GlDialect::Es30, log, contentRoot) {}

    ScreenSize size() const override { return window_->size(); }
    PixelSize drawableSize() const override { return window_->drawableSize(); }
    // The page decides the canvas's size; full screen needs the player's touch.
    void resize(ScreenSize, bool fullScreen) override {
        if (fullScreen) {
            window_->requestFullScreen();
        }
    }
    void toggleFullScreen() override { window_->requestFullScreen(); }
    void setSleepAllowed(bool allowed) override { window_->setSleepAllowed(allowed); }
    // The page's title is the page's own; the readout is for the desktop window.
    void setTitle(const std::string&) override {}
    // The browser shows the frame when the frame callback returns.
    void present() override {}
    InputSource& input() override { return input_; }
    bool closeRequested() const override { return false; }
    FrameDrawing& drawing() override { return drawing_; }
    bool openUrl(const std::string& url, std::string& error) override {
        if (crWebOpenUrl(url.c_str()) == 0) {
            error = "the browser did not open a new tab";
            return false;
        }
        return true;
    }

private:
    std::unique_ptr<WebWindow> window_;
    WebInputSource input_;
    ScreenDrawing drawing_;  // goes before the context
};

class WebWindowSystem : public WindowSystem {
public:
    std::unique_ptr<GameWindow> openWindow(const std::string&, ScreenSize, Log& log,
                                           const std::filesystem::path& contentRoot,
                                           std::string& error) override {
        std::unique_ptr<WebWindow> window = WebWindow::open(kCanvas, error);
        if (!window) {
            return nullptr;
        }
        return std::make_unique<WebGameWindow>(std::move(window), log, contentRoot);
    }

    // The page has the one canvas: every capture is drawn in its context.
    std::unique_ptr<FrameDrawing> openOffscreen(PixelSize, Log&, const std::filesystem::path&,
                                                std::string& error) override {
        error = "the page draws only in its canvas";
        return nullptr;
    }

    std::unique_ptr<AudioBackend> openAudio(std::string& error) override {
        return openWebAudioBackend(error);
    }
};

}  // namespace

WindowSystem& webWindowSystem() {
    static WebWindowSystem system;
    return system;
}

// The page's program holds its window system: there is no module to load.
WindowSystem* loadWindowSystem(std::string&) {
    return &webWindowSystem();
}

}  // namespace cr
