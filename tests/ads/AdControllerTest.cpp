/*
 * Runs AdController against a simulated ad platform whose advertisers are described in JSON, and
 * checks which ad appears, who serves it and which debug lines its callbacks write. A test builds
 * a world, optionally initialises the platform, adds the controller, calls one of its operations
 * and then advances frames by whole seconds until the ad has run out. The controller starts in the
 * first frame, so tests about the banner run one before looking. Two parameterised suites cover
 * showVideoAd's fallback chain and the setups in which it shows nothing; the rest cover single
 * operations, lifetime, a missing platform and access by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "ads/AdsComponents.h"
#include "platform/ads/AdTestKit.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"

namespace cr {
namespace {

using testing::AdWorld;

// These are compared as whole lines, so the trailing space counts.
constexpr const char* kClosedLine = "debug: Interstitial closed -> Resume Game ";
constexpr const char* kCompletedTrue = "debug: Completed True";
constexpr const char* kCompletedFalse = "debug: Completed False";

// Three interstitial advertisers; the third also serves banners and rewarded videos.
std::string threeNetworks(bool debug, bool firstReady, bool secondReady, bool thirdReady,
                          bool rewardedReady, bool watchedToEnd = true) {
    // Spells the flags as JSON literals; streaming or converting a bool directly would not give
    // the words true and false.
    auto flag = [](bool b) { return b ? "true" : "false"; };
    // The run times differ on purpose of the tests' frame counts: 2 s, 3 s and 2 s for the
    // interstitials in list order, 4 s for the video. Changing one means changing the tests that
    // step exactly that long.
    return std::string(R"({"debug": )") + flag(debug) + R"(, "advertisers": [
        {"name": "HouseAds", "interstitial": {"ready": )" +
           flag(firstReady) + R"(, "seconds": 2}},
        {"name": "NetworkB", "interstitial": {"ready": )" +
           flag(secondReady) + R"(, "seconds": 3}},
        {"name": "NetworkC", "banner": {}, "interstitial": {"ready": )" +
           flag(thirdReady) + R"(, "seconds": 2},
         "rewarded": {"ready": )" +
           flag(rewardedReady) + R"(, "seconds": 4, "watchedToEnd": )" + flag(watchedToEnd) +
           "}}]}";
}

// One world with one controller in its scene. The controller belongs to the scene, so the pointer
// is good only as long as that scene is.
class AdsController {
public:
    explicit AdsController(const std::string& json, bool initialise = true) : world(json) {
        if (initialise) {
            // Done before the controller exists, so that its start already finds an initialised
            // platform; passing false leaves the platform uninitialised for the whole test.
            world.ads().initialise();
        }
        GameObject& object = world.engine().scene().createObject("Ads");
        controller = &object.addComponent<AdController>();
    }

    AdWorld world;
    AdController* controller = nullptr;
};

// One row of the fallback table: the four flags go to threeNetworks, the rest is the ad expected
// on screen and the trace it leaves.
struct ChainCase {
    const char* name;
    bool firstReady;
    bool secondReady;
    bool thirdReady;
    bool rewardedReady;
    AdKind shownKind;
    const char* shownBy;
    const char* lineAfter;  // the facade's log line once the ad has ended, or null
};

// GoogleTest finds this by argument lookup and prints the row's name in failure messages instead
// of its raw bytes.
void PrintTo(const ChainCase& c, std::ostream* out) {
    *out << c.name;
}

class AdsChainTest : public ::testing::TestWithParam<ChainCase> {};

// The order under test is the second advertiser's interstitial, then a rewarded video, then an
// interstitial from whoever is ready. Debug is on, so the log line also tells which route was
// taken: the first two report back, the last stays silent.
TEST_P(AdsChainTest, VideoAdFallsBackFromTheSecondAdvertiserToAVideoToAnyInterstitial) {
    const ChainCase& c = GetParam();
    AdsController game(
        threeNetworks(true, c.firstReady, c.secondReady, c.thirdReady, c.rewardedReady));
    game.world.frame();  // start: the banner
    // Empties the log after start, so the counts below concern the ad alone.
    game.world.log().clearRecent();

    game.controller->showVideoAd();
    ASSERT_NE(game.world.ads().overlay(), std::nullopt);
    EXPECT_EQ(game.world.ads().overlay()->kind, c.shownKind);
    EXPECT_EQ(game.world.ads().overlay()->advertiser, c.shownBy);
    // Exactly one ad in total: a step that succeeds ends the chain.
    EXPECT_EQ(game.world.ads().shownCount(AdKind::Interstitial) +
                  game.world.ads().shownCount(AdKind::Rewarded),
              1);

    // Five seconds outlast the longest ad, the 4 s video.
    game.world.frames(5, 1.0f);
    EXPECT_EQ(game.world.ads().overlay(), std::nullopt);
    // Checks all three lines each time, so a callback of the wrong kind fails the row as well as a
    // missing one.
    for (const char* line : {kClosedLine, kCompletedTrue, kCompletedFalse}) {
        bool expected = c.lineAfter != nullptr && std::string(line) == c.lineAfter;
        EXPECT_EQ(game.world.linesEqualTo(line), expected ? 1 : 0) << line;
    }
}

// The row names become part of the test names, so they must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AdsCases, AdsChainTest,
    ::testing::Values(
        ChainCase{"SecondAdvertiserBeatsAReadyVideo", true, true, true, true, AdKind::Interstitial,
                  "NetworkB", kClosedLine},
        ChainCase{"VideoWhenTheSecondAdvertiserHasNone", true, false, true, true, AdKind::Rewarded,
                  "NetworkC", kCompletedTrue},
        // The plain interstitial asks for no callback, so nothing is logged when it closes.
        ChainCase{"PlainInterstitialFromTheFirstReady", true, false, true, false,
                  AdKind::Interstitial, "HouseAds", nullptr},
        ChainCase{"PlainInterstitialFromAnyAdvertiser", false, false, true, false,
                  AdKind::Interstitial, "NetworkC", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// With no interstitial ready the chain can only reach the video. Four frames of 1 s are its full
// length, after which the outcome is logged and the store must still hold no entry.
TEST(AdsChainTest, ARewardedVideoPaysNothingWhetherWatchedOrNot) {
    for (bool watched : {true, false}) {
        AdsController game(threeNetworks(true, false, false, false, true, watched));
        game.world.frame();
        game.controller->showVideoAd();
        game.world.frames(4, 1.0f);
        EXPECT_EQ(game.world.linesEqualTo(watched ? kCompletedTrue : kCompletedFalse), 1);
        EXPECT_TRUE(game.world.store().entries().empty()) << "watched " << watched;
    }
}

// The setup says watched to the end, yet closing after 1 of the 4 seconds must report false.
TEST(AdsChainTest, AVideoClosedEarlyReportsFalse) {
    AdsController game(threeNetworks(true, false, false, false, true));
    game.controller->showVideoAd();
    game.world.frame(1.0f);
    ASSERT_TRUE(game.world.ads().closeCurrent());
    game.world.frame();
    EXPECT_EQ(game.world.linesEqualTo(kCompletedFalse), 1);
    EXPECT_EQ(game.world.linesEqualTo(kCompletedTrue), 0);
}

// Covers two things: the callback does not fire within showVideoAd, and the ad's clock runs on
// real frame time, since it still ends with the time scale at 0.
TEST(AdsChainTest, TheCallbacksArriveLaterNotInsideTheCall) {
    AdsController game(threeNetworks(true, true, true, true, true));
    game.controller->showVideoAd();
    EXPECT_EQ(game.world.linesEqualTo(kClosedLine), 0);
    game.world.engine().time().setTimeScale(0);  // the pause that asked for the video ad
    // Two of the 3 seconds have passed, so the ad is still running.
    game.world.frames(2, 1.0f);
    EXPECT_EQ(game.world.linesEqualTo(kClosedLine), 0);
    game.world.frame(1.0f);  // 3 s: the second advertiser's run time
    EXPECT_EQ(game.world.linesEqualTo(kClosedLine), 1);
}

// A platform setup in which the chain must show nothing, with a switch for leaving the platform
// uninitialised.
struct NoChainCase {
    const char* name;
    const char* json;
    bool initialise;
};

void PrintTo(const NoChainCase& c, std::ostream* out) {
    *out << c.name;
}

class AdsNoChainTest : public ::testing::TestWithParam<NoChainCase> {};

// Calls both entry points to the chain, then waits 10 s so that an ad appearing late would be
// counted too.
TEST_P(AdsNoChainTest, ReturnsNormallyAndShowsNothing) {
    AdsController game(GetParam().json, GetParam().initialise);
    game.world.frame();
    game.controller->showVideoAd();
    game.controller->showChainInterstitial();
    game.world.frames(10, 1.0f);
    EXPECT_EQ(game.world.ads().shownCount(AdKind::Interstitial), 0);
    EXPECT_EQ(game.world.ads().shownCount(AdKind::Rewarded), 0);
}

// The difference from the chain cases is that a second interstitial advertiser which exists but is
// not ready lets the chain go on to a video, whereas having no second one ends it at once, even
// with a video on offer.
INSTANTIATE_TEST_SUITE_P(
    AdsCases, AdsNoChainTest,
    ::testing::Values(
        // A ready video and interstitial do not stand in for the missing second advertiser.
        NoChainCase{"OneInterstitialAdvertiser", R"({"advertisers": [
            {"name": "HouseAds", "interstitial": {}, "rewarded": {}}]})",
                    true},
        NoChainCase{"NoAdvertisers", R"({"advertisers": []})", true},
        NoChainCase{"SecondServesOnlyVideos", R"({"advertisers": [
            {"name": "HouseAds", "interstitial": {}},
            {"name": "NetworkB", "rewarded": {}}]})",
                    true},
        NoChainCase{"NotInitialised", R"({"advertisers": [
            {"name": "HouseAds", "interstitial": {}},
            {"name": "NetworkB", "interstitial": {}, "rewarded": {}}]})",
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// NetworkC is the only advertiser with a banner entry, so it has to be the one named.
TEST(AdsControllerTest, ShowsASmartBannerAtTheBottomWhenItStarts) {
    AdsController game(threeNetworks(false, true, true, true, true));
    EXPECT_FALSE(game.world.ads().banner().has_value());
    game.world.frame();
    ASSERT_TRUE(game.world.ads().banner().has_value());
    EXPECT_EQ(game.world.ads().banner()->advertiser, "NetworkC");
    EXPECT_EQ(game.world.ads().banner()->position, BannerPosition::Bottom);
    EXPECT_EQ(game.world.ads().banner()->type, BannerType::Smart);
}

// Covers a banner that is not ready and an advertiser without one, both with and without
// initialisation; the empty history shows that no ad of another kind took its place.
TEST(AdsControllerTest, StartsWithoutABannerWhenNoneIsAvailable) {
    for (bool initialise : {true, false}) {
        AdsController game(R"({"advertisers": [{"name": "HouseAds", "banner": {"ready": false}},
                                               {"name": "NetworkB", "interstitial": {}}]})",
                           initialise);
        game.world.frame();
        EXPECT_FALSE(game.world.ads().banner().has_value());
        EXPECT_TRUE(game.world.ads().history().empty());
    }
}

// The first advertiser is not ready, so the next ready one in the list serves. Debug is on, so the
// missing closed line means that no callback was requested.
TEST(AdsControllerTest, PlainInterstitialComesFromThePlatformsChoice) {
    AdsController game(threeNetworks(true, false, true, true, true));
    game.controller->showInterstitial();
    ASSERT_NE(game.world.lastShown(), nullptr);
    EXPECT_EQ(game.world.lastShown()->kind, AdKind::Interstitial);
    EXPECT_EQ(game.world.lastShown()->advertiser, "NetworkB");
    game.world.frames(5, 1.0f);
    EXPECT_EQ(game.world.linesEqualTo(kClosedLine), 0);
}

// Interstitials are ready in both rounds, so a count of 0 shows that a missing video is not
// replaced by one.
TEST(AdsControllerTest, RewardAdPlaysAReadyVideoAndOtherwiseNothing) {
    for (bool ready : {true, false}) {
        AdsController game(threeNetworks(true, true, true, true, ready));
        game.controller->showRewardAd();
        EXPECT_EQ(game.world.ads().shownCount(AdKind::Rewarded), ready ? 1 : 0);
        EXPECT_EQ(game.world.ads().shownCount(AdKind::Interstitial), 0);
        game.world.frames(4, 1.0f);
        EXPECT_EQ(game.world.linesEqualTo(kCompletedTrue), ready ? 1 : 0);
    }
}

// The 3 s interstitial has to finish before the 4 s video is requested. The counts at the end
// prove that both ads ran, so the empty log is down to the debug setting, and the two direct calls
// cover the callbacks on their own.
TEST(AdsControllerTest, WithDebugOffTheCallbacksWriteNothing) {
    AdsController game(threeNetworks(false, true, true, true, true));
    game.world.frame();
    game.controller->showVideoAd();  // the second advertiser's interstitial
    game.world.frames(3, 1.0f);
    game.controller->showRewardAd();
    game.world.frames(4, 1.0f);
    game.controller->InterstitialClosed();
    game.controller->CompleteMethod(true);
    EXPECT_EQ(game.world.ads().shownCount(AdKind::Interstitial), 1);
    EXPECT_EQ(game.world.ads().shownCount(AdKind::Rewarded), 1);
    EXPECT_TRUE(game.world.log().recent().empty());
}

// The controller goes with its scene while the ad is still up. The ad must run out normally
// without reaching the old controller, whose pointer is not used after the switch.
TEST(AdsControllerTest, AFacadeGoneBeforeItsAdEndsIsNotCalledBack) {
    AdsController game(threeNetworks(true, true, true, true, true));
    game.controller->showVideoAd();
    game.world.engine().setScene(std::make_unique<Scene>(game.world.engine(), "Next", 1));
    game.world.frames(5, 1.0f);
    EXPECT_EQ(game.world.ads().overlay(), std::nullopt);
    EXPECT_EQ(game.world.linesEqualTo(kClosedLine), 0);
}

// Every run provides the ad platform; an engine without one is a fault, named where it shows.
TEST(AdsControllerTest, WithoutAnAdPlatformEveryCallNamesTheMissingServiceAndTheFrameGoesOn) {
    // Uses a bare engine rather than AdWorld, which would supply the platform.
    Log log(false);
    Engine engine(log);
    AdController& controller = engine.scene().createObject("Ads").addComponent<AdController>();
    // The failure in start is caught by the engine and logged as one line; the tick itself returns
    // normally.
    engine.tick(1.0f / 60.0f);
    EXPECT_EQ(std::vector<std::string>(log.recent().begin(), log.recent().end()),
              std::vector<std::string>{
                  "error: Empty: Ads: AdController failed in start: engine service missing: "
                  "AdPlatform"});
    const std::function<void()> calls[] = {
        [&] { controller.showBanner(); },         [&] { controller.showInterstitial(); },
        [&] { controller.showVideoAd(); },        [&] { controller.showRewardAd(); },
        [&] { controller.InterstitialClosed(); }, [&] { controller.CompleteMethod(false); }};
    // Called directly, outside the engine's tick, the same fault reaches the caller as an
    // exception.
    for (const auto& call : calls) {
        EXPECT_THROW(call(), std::logic_error);
    }
}

// Scene files and button bindings reach the facade by these names, letter for letter.
TEST(AdsControllerTest, SceneFilesReachItsOperationsByName) {
    // Builds the controller from scene text through the registry, the way a level does, rather
    // than with addComponent.
    ComponentRegistry registry;
    registerAdsComponents(registry);
    AdWorld world(threeNetworks(true, true, true, true, true));
    world.ads().initialise();
    SceneLoader loader(registry, CR_CONTENT_DIR);
    SceneLoadResult loaded = loader.loadText(
        world.engine(),
        R"({"objects": [{"name": "Ads", "components": [{"type": "AdController"}]}]})",
        "ads-test.json", "AdsTest", 1);
    ASSERT_NE(loaded.scene, nullptr) << loaded.error;
    world.engine().setScene(std::move(loaded.scene));
    world.frame();
    EXPECT_TRUE(world.ads().banner().has_value());
    AdController* controller = world.engine().scene().findObjectOfType<AdController>();
    ASSERT_NE(controller, nullptr);
    for (const char* operation : {"showBanner", "showInterstitial", "showVideoAd",
                                  "showChainInterstitial", "showRewardAd", "InterstitialClosed"}) {
        EXPECT_TRUE(controller->callOperation(operation)) << operation;
    }
    // The argument arrives as a number, and 1 must reach the bool parameter as true.
    EXPECT_TRUE(controller->callOperation("CompleteMethod", 1));
    // No frame has run since the operations, so no ad has ended and the single line comes from
    // calling InterstitialClosed by name.
    EXPECT_EQ(world.linesEqualTo(kClosedLine), 1);
    EXPECT_EQ(world.linesEqualTo(kCompletedTrue), 1);
}

}  // namespace
}  // namespace cr
