/*
 * Holds the game's requests to the device until a backend acts on them, and answers for the local
 * date. A resolution request waits in one slot, so a newer one replaces it, while an accepted
 * address is recorded and passed to the opener at once.
 */
#include "platform/app/App.h"

#include <cctype>
#include <ctime>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cr {

void App::setResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        log_.warning("ignored a resolution of " + std::to_string(width) + "x" +
                     std::to_string(height));
        return;
    }
    resolutionRequest_ = ScreenSize{width, height};
    fullScreenRequest_ = fullScreen;
}

std::optional<ScreenSize> App::takeResolutionRequest() {
    // Emptying the slot hands each request out once; the full-screen flag stays readable
    // afterwards.
    auto request = resolutionRequest_;
    resolutionRequest_.reset();
    return request;
}

void App::quit() {
    engine_.quit();
}

bool isWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            // Only the address is lowered, so prefixes must be written in lower case. The cast
            // matters because tolower is undefined for negative char values.
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) {
        return false;
    }
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) {
            return false;  // no spaces or control characters
        }
    }
    return true;
}

bool App::openUrl(std::string_view url) {
    std::string address(url);
    if (!isWebAddress(address)) {
        log_.warning("refused to open \"" + address + "\": only http and https addresses open");
        return false;
    }
    log_.info("opening " + address);
    openedUrls_.push_back(address);
    // Without an opener the address is still recorded and the call succeeds.
    if (opener_) {
        opener_(address);
    }
    return true;
}

LocalDate App::localDate() const {
    if (dateOverride_) {
        return *dateOverride_;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // std::tm counts years from 1900 and both months and days of the year from 0: 1 March 2026
    // arrives as 126, 2, 1, 59 and becomes 2026, 3, 1, 60.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_yday + 1};
}

}  // namespace cr
