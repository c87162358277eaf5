#pragma once
// What the game asks of the device: screen size and resolution, the display's sleep timeout,
// quitting, opening a web address and the local date. A window backend applies the requests;
// headless they are only recorded, so tests can read them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cr {

class Engine;
class Log;

struct ScreenSize {
    int width = 1280;
    int height = 720;
};

struct LocalDate {
    int year = 2026;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int dayOfYear = 1;  // 1..366
};

class App {
public:
    static constexpr int kNeverSleep = -1;

    App(Engine& engine, Log& log) : engine_(engine), log_(log) {}

    ScreenSize screenSize() const { return screen_; }
    void setScreenSize(ScreenSize size) { screen_ = size; }  // by the backend
    // A request; the window backend picks it up.
    void setResolution(int width, int height, bool fullScreen);
    std::optional<ScreenSize> takeResolutionRequest();
    // Whether the last accepted request asked for full screen.
    bool fullScreenRequested() const { return fullScreenRequest_; }

    int sleepTimeout() const { return sleepTimeout_; }
    void setSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

    void quit();

    // Only http and https addresses are opened; anything else is refused and logged.
    bool openUrl(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // How the backend shows an address (a browser in a window); none headless.
    void setUrlOpener(std::function<void(const std::string&)> opener) {
        opener_ = std::move(opener);
    }

    LocalDate localDate() const;
    // Tests and tools fix the date; an empty value means the device's clock.
    void setDateOverride(std::optional<LocalDate> date) { dateOverride_ = date; }

private:
    Engine& engine_;
    Log& log_;
    ScreenSize screen_;
    std::optional<ScreenSize> resolutionRequest_;
    bool fullScreenRequest_ = false;
    int sleepTimeout_ = 0;
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> opener_;
    std::optional<LocalDate> dateOverride_;
};

// Whether `url` is a plain http(s) address safe to hand to a browser.
bool isWebAddress(std::string_view url);

}  // namespace cr
