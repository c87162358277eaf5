// What the game asks of the device, as seen headless.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "platform/app/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace cr {
namespace {

// The order matters: the engine takes the log, and the app takes both.
class AppServicesTest : public ::testing::Test {
protected:
    Log log_{false};
    Engine engine_{log_};
    App app_{engine_, log_};
};

TEST_F(AppServicesTest, OpensOnlyPlainWebAddressesAndLogsEitherWay) {
    struct Case {
        std::string url;
        bool opens;
    };
    // The scheme may be in either case but must be followed by "//" and some text, and a space or
    // control character refuses the address wherever it stands. The length of 22 in the NUL row
    // counts 20 characters, the NUL and the x; without it the string would stop at the NUL and
    // pass as a good address.
    const Case cases[] = {
        {"https://example.com/store?id=7&from=menu", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/Path", true},
        {"Http://example.com", true},
        {"http://", false},
        {"https:/example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert('http://x')", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"example.com", false},
        {"", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\tx", false},
        {"https://example.com/\nx", false},
        {"https://example.com/\rx", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
    };
    std::vector<std::string> handed;
    app_.setUrlOpener([&](const std::string& url) { handed.push_back(url); });
    std::vector<std::string> opened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each address, so that the size check below proves exactly one line per call.
        log_.clearRecent();
        EXPECT_EQ(isWebAddress(c.url), c.opens);
        EXPECT_EQ(app_.openUrl(c.url), c.opens);
        ASSERT_EQ(log_.recent().size(), 1u);
        const std::string& line = log_.recent().front();
        if (c.opens) {
            opened.push_back(c.url);
            EXPECT_EQ(line, "info: opening " + c.url);
        } else {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // beginning of the line.
            EXPECT_EQ(line.rfind("warning: refused to open", 0), 0u) << line;
        }
    }
    // Both the app's own record and the opener must have the accepted addresses, in order, and
    // none of the refused ones.
    EXPECT_EQ(app_.openedUrls(), opened);
    EXPECT_EQ(handed, opened);
}

TEST_F(AppServicesTest, LocalDateIsTheOverrideUntilItIsCleared) {
    // A leap day: 31 days of January plus 29 make day 60 of the year.
    LocalDate leapDay{2028, 2, 29, 60};
    app_.setDateOverride(leapDay);
    LocalDate seen = app_.localDate();
    EXPECT_EQ(seen.year, 2028);
    EXPECT_EQ(seen.month, 2);
    EXPECT_EQ(seen.day, 29);
    EXPECT_EQ(seen.dayOfYear, 60);

    // An empty optional takes the override back, and the device's date applies again.
    app_.setDateOverride(std::nullopt);
    auto clock = [] {
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        // The C library counts years from 1900 and months and days of the year from 0, while
        // LocalDate starts both at 1: 29 February has tm_mon 1 and tm_yday 59, giving 2 and 60.
        return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_yday + 1};
    };
    auto same = [](LocalDate a, LocalDate b) {
        return a.year == b.year && a.month == b.month && a.day == b.day &&
               a.dayOfYear == b.dayOfYear;
    };
    LocalDate before = clock();
    LocalDate today = app_.localDate();
    LocalDate after = clock();  // midnight may come between the reads
    EXPECT_TRUE(same(today, before) || same(today, after));
}

TEST_F(AppServicesTest, AResolutionRequestIsTakenOnceAndNonsenseIsIgnored) {
    EXPECT_FALSE(app_.takeResolutionRequest());
    app_.setResolution(1920, 1080, true);
    auto request = app_.takeResolutionRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 1920);
    EXPECT_EQ(request->height, 1080);
    EXPECT_TRUE(app_.fullScreenRequested());
    // Taking the request has emptied it, so it is applied no more than once.
    EXPECT_FALSE(app_.takeResolutionRequest());

    app_.setResolution(800, 600, false);
    // Both bad requests ask for full screen, so the checks below would notice if even that part of
    // them replaced the waiting 800x600 one.
    app_.setResolution(0, 600, true);
    app_.setResolution(800, -1, true);
    EXPECT_TRUE(log_.contains("ignored a resolution of 0x600"));
    EXPECT_TRUE(log_.contains("ignored a resolution of 800x-1"));
    request = app_.takeResolutionRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->width, 800);
    EXPECT_EQ(request->height, 600);
    EXPECT_FALSE(app_.fullScreenRequested());
    // Headless nothing applies it: the screen keeps its size.
    EXPECT_EQ(app_.screenSize().width, ScreenSize{}.width);
}

}  // namespace
}  // namespace cr
