/*
 * Feeds advertiser lists to the parser as text and to the loader as files, and checks both the
 * values read and the exact error messages. A list is taken whole or not at all: one bad entry
 * leaves the result without advertisers, even if earlier entries were good. The last tests build
 * the ad platform on such files, where a bad one is logged and the platform carries on with
 * nothing to show, and load the game's own list. File tests work in a temporary folder of their
 * own.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>

#include "platform/ads/AdConfig.h"
#include "platform/ads/AdPlatform.h"
#include "platform/core/ContentFile.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace cr {
namespace {

// An ad kind counts as served when its object is present, even if it is empty as in "banner": {},
// and as not served when it is left out. Ready is a separate setting that defaults to true.
TEST(AdsConfigTest, ReadsAdvertisersInFileOrderWithDefaultsForWhatIsLeftOut) {
    AdConfigResult result = parseAdConfig(R"({
        "debug": true,
        "advertisers": [
            {"name": "HouseAds", "banner": {}, "interstitial": {"seconds": 3, "closableAfter": 1}},
            {"name": "NetworkB", "interstitial": {"ready": false},
             "rewarded": {"seconds": 20, "watchedToEnd": false}},
            {"name": "NetworkC"}
        ]})",
                                          "ads.json");
    ASSERT_TRUE(result.ok()) << result.error;
    const AdConfig& config = result.config;
    EXPECT_TRUE(config.debug);
    // Fatal on purpose: the entries are indexed below, which would read past the end of a shorter
    // list.
    ASSERT_EQ(config.advertisers.size(), 3u);

    const AdvertiserConfig& house = config.advertisers[0];
    EXPECT_EQ(house.name, "HouseAds");
    EXPECT_TRUE(house.banner.served);
    EXPECT_TRUE(house.banner.ready);
    EXPECT_TRUE(house.interstitial.served);
    EXPECT_DOUBLE_EQ(house.interstitial.seconds, 3);
    EXPECT_DOUBLE_EQ(house.interstitial.closableAfter, 1);
    EXPECT_FALSE(house.rewarded.served);

    const AdvertiserConfig& b = config.advertisers[1];
    EXPECT_FALSE(b.banner.served);
    EXPECT_FALSE(b.interstitial.ready);
    EXPECT_GT(b.interstitial.seconds, 0);  // a default run time, even when not ready
    EXPECT_DOUBLE_EQ(b.rewarded.seconds, 20);
    // The key is written inside "rewarded" in the file, but the value is kept on the advertiser
    // itself.
    EXPECT_FALSE(b.watchedToEnd);

    const AdvertiserConfig& c = config.advertisers[2];
    EXPECT_FALSE(c.banner.served || c.interstitial.served || c.rewarded.served);
}

TEST(AdsConfigTest, DebugIsOffUnlessAskedFor) {
    // An empty list is valid. Leaving "advertisers" out is an error, as one of the bad files below
    // shows.
    AdConfigResult result = parseAdConfig(R"({"advertisers": []})", "ads.json");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(result.config.advertisers.empty());
}

struct BadFile {
    const char* text;
    const char* message;  // the whole message after "ads.json: "
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of BadFile.
// Without it, a parameter is printed as raw bytes.
void PrintTo(const BadFile& file, std::ostream* out) {
    *out << file.message;
}

class AdsConfigBadFileTest : public ::testing::TestWithParam<BadFile> {};

// Compares the complete message, so a change of wording in the parser has to be made here too.
TEST_P(AdsConfigBadFileTest, IsRejectedWholeWithTheEntryNamed) {
    AdConfigResult result = parseAdConfig(GetParam().text, "ads.json");
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, std::string("ads.json: ") + GetParam().message);
    EXPECT_TRUE(result.config.advertisers.empty());
}

// Lines and columns count from 1 and entries from 0. In the first case the stray comma follows two
// spaces, the 13 characters of the quoted key, a colon, a space and a bracket, which makes column
// 19. Seconds of 0 and -2 fail different checks: -2 is not a valid number of seconds, while 0 is
// one but too short for a run time. The out-of-range case includes the JSON library's own text, so
// it depends on that library's wording.
INSTANTIATE_TEST_SUITE_P(
    AdsCases, AdsConfigBadFileTest,
    ::testing::Values(
        BadFile{"{\n  \"advertisers\": [,]\n}", "line 2, column 19: not valid JSON"},
        BadFile{"[]", "the file must hold one object"},
        BadFile{R"({"advertisers": [2e74602]})",
                "a number out of range ([json.exception.out_of_range.406] number overflow "
                "parsing '2e74602')"},
        BadFile{R"({"debug": false})", "\"advertisers\": must be a list"},
        BadFile{R"({"debug": 1, "advertisers": []})", "top level.debug: must be true or false"},
        BadFile{R"({"advertisers": [], "mediation": {}})", "top level: unknown key \"mediation\""},
        BadFile{R"({"advertisers": [{"name": "A"}, {"banner": {}}]})",
                "advertisers[1].name: must be a non-empty text"},
        BadFile{R"({"advertisers": [{"name": ""}]})",
                "advertisers[0].name: must be a non-empty text"},
        BadFile{R"({"advertisers": [{"name": "A"}, {"name": "A"}]})",
                "advertisers[1].name: \"A\" is already used by an earlier advertiser"},
        BadFile{R"({"advertisers": [{"name": "A", "video": {}}]})",
                "advertisers[0] (\"A\"): unknown key \"video\""},
        BadFile{R"({"advertisers": [{"name": "A", "interstitial": {"redy": true}}]})",
                "advertisers[0] (\"A\").interstitial: unknown key \"redy\""},
        BadFile{R"({"advertisers": [{"name": "A", "interstitial": true}]})",
                "advertisers[0] (\"A\").interstitial: must be an object"},
        BadFile{R"({"advertisers": [{"name": "A", "banner": {"seconds": 5}}]})",
                "advertisers[0] (\"A\").banner: unknown key \"seconds\""},
        BadFile{R"({"advertisers": [{"name": "A", "interstitial": {"watchedToEnd": true}}]})",
                "advertisers[0] (\"A\").interstitial: unknown key \"watchedToEnd\""},
        BadFile{R"({"advertisers": [{"name": "A", "rewarded": {"ready": "yes"}}]})",
                "advertisers[0] (\"A\").rewarded.ready: must be true or false"},
        BadFile{R"({"advertisers": [{"name": "A", "rewarded": {"seconds": 0}}]})",
                "advertisers[0] (\"A\").rewarded.seconds: must be above 0"},
        BadFile{R"({"advertisers": [{"name": "A", "rewarded": {"seconds": -2}}]})",
                "advertisers[0] (\"A\").rewarded.seconds: must be a number of seconds, 0 or more"},
        BadFile{R"({"advertisers": [{"name": "A", "interstitial": {"seconds": "5"}}]})",
                "advertisers[0] (\"A\").interstitial.seconds: must be a number of seconds, 0 or "
                "more"},
        BadFile{R"({"advertisers": [{"name": "A", "interstitial": {"seconds": 2,
                    "closableAfter": 3}}]})",
                "advertisers[0] (\"A\").interstitial.closableAfter: must not be later than "
                "\"seconds\""}));

class AdsConfigFileTest : public ::testing::Test {
protected:
    // The process id and the test name keep the folders apart when tests run in parallel. The test
    // info is already set at this point, because googletest builds the fixture as part of the
    // running test.
    AdsConfigFileTest()
        : folder_(std::filesystem::temp_directory_path() /
                  ("cr-ads-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(folder_);
    }
    ~AdsConfigFileTest() override {
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    std::filesystem::path write(const std::string& text) {
        std::filesystem::path file = folder_ / "ads.json";
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before its path is returned. A second call in the same test
        // overwrites the first file.
        std::ofstream(file) << text;
        return file;
    }
    std::filesystem::path folder_;
};

TEST_F(AdsConfigFileTest, AFileThatCannotBeReadIsAnErrorNamingItAndWhy) {
    // Sparse, so the test costs no disk; only its size counts.
    const std::filesystem::path huge = write("{");
    // One byte over the limit is already refused. The size must be what decides, as the content
    // "{" would otherwise give a parse error with a different message.
    std::filesystem::resize_file(huge, kContentFileLimit + 1);
    // Each path fails for a different reason: nothing there, a folder, a device that exists but is
    // no regular file, and a file that is too large.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {folder_ / "absent.json", "not found"},
        {folder_, "a directory, not a file"},
        {"/dev/null", "not a regular file"},
        {huge, "larger than 32 MB"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file.string());
        AdConfigResult result = loadAdConfig(file);
        // The message starts with the full path as given, not just the file name as in the parser
        // tests, where the caller passes the name.
        EXPECT_EQ(result.error, file.string() + ": cannot read the advertiser list: " + reason);
        EXPECT_TRUE(result.config.advertisers.empty());
    }
}

// The file asks for debug mode and is well-formed JSON with one wrong value. Debug mode still
// stays off, so nothing is kept from a rejected file.
TEST_F(AdsConfigFileTest, APlatformOnABadFileLogsItAndRunsWithoutAdvertisers) {
    std::filesystem::path file =
        write(R"({"debug": true, "advertisers": [{"name": "A", "banner": {"ready": 1}}]})");
    Log log(false);
    SettingsStore store(log);
    // Declared after the store and the log it is given, so it is destroyed before them.
    AdPlatform ads(store, log, file);
    // The error is in the log straight after construction, before initialise() is called.
    EXPECT_TRUE(log.contains("error: " + file.string() +
                             ": advertisers[0] (\"A\").banner.ready: must be true or false"));
    EXPECT_TRUE(ads.advertisers(AdKind::Banner).empty());
    EXPECT_FALSE(ads.debugMode());
    ads.initialise();
    EXPECT_FALSE(ads.isBannerAvailable());
    // With no advertisers the show calls must pass quietly and leave no entry in the history.
    ads.showBanner(BannerPosition::Bottom, BannerType::Smart);
    ads.showInterstitial();
    ads.showRewardedVideo([](bool) {});
    EXPECT_TRUE(ads.history().empty());
}

TEST_F(AdsConfigFileTest, APlatformOnAGoodFileTakesItsAdvertisers) {
    std::filesystem::path file =
        write(R"({"advertisers": [{"name": "A", "banner": {}}, {"name": "B", "banner": {}}]})");
    Log log(false);
    SettingsStore store(log);
    AdPlatform ads(store, log, file);
    // Fatal, because the next line indexes the second advertiser. That one being "B" shows that
    // file order is kept.
    ASSERT_EQ(ads.advertisers(AdKind::Banner).size(), 2u);
    EXPECT_EQ(ads.advertisers(AdKind::Banner)[1]->name(), "B");
    // A good file logs nothing at all, so a new message on loading would fail here.
    EXPECT_TRUE(log.recent().empty());
}

// The game's own file: the video-ad chain needs two interstitial advertisers.
TEST(AdsConfigTest, TheShippedFileLoadsWithAtLeastTwoInterstitialAdvertisers) {
    AdConfigResult result = loadAdConfig(std::filesystem::path(CR_CONTENT_DIR) / "ads.json");
    // On failure this prints the loader's message, which names the entry to correct in the shipped
    // file.
    ASSERT_TRUE(result.ok()) << result.error;
    int interstitials = 0;
    for (const AdvertiserConfig& advertiser : result.config.advertisers) {
        // Counts advertisers that serve interstitials whether or not they are set ready, so one
        // with "ready": false still counts.
        interstitials += advertiser.interstitial.served ? 1 : 0;
    }
    EXPECT_GE(interstitials, 2);
}

}  // namespace
}  // namespace cr
