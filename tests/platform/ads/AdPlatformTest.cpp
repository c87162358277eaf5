/*
 * Runs an ad platform, configured from JSON text, through scripted frames and checks what it
 * shows, when it calls back and what it keeps about consent. A test asks for an ad first and then
 * moves time on with frames; the callback is expected from a frame, not from the request or the
 * close. Full-screen ads pass through one overlay slot, while the banner has its own. Consent is
 * checked from both sides, as the value in the store and as what the advertisers were told. Every
 * test has a world of its own, so history, store and clock start fresh.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ads/AdTestKit.h"

namespace cr {
namespace {

using testing::AdWorld;

// Two interstitial advertisers, the first not ready; one rewarded advertiser; banners.
constexpr const char* kTwoNetworks = R"({
    "debug": false,
    "advertisers": [
        {"name": "HouseAds", "banner": {"ready": false},
         "interstitial": {"ready": false, "seconds": 2}},
        {"name": "NetworkB", "banner": {},
         "interstitial": {"seconds": 5, "closableAfter": 1},
         "rewarded": {"seconds": 4, "closableAfter": 0.5}}
    ]})";

// GoogleTest builds a new fixture for each test, so no ad or stored value carries over from one
// test to the next.
class AdsPlatformTest : public ::testing::Test {
protected:
    AdWorld world{kTwoNetworks};
    // Refers into world, so world has to be declared first: members are initialised in the order
    // of declaration.
    AdPlatform& ads = world.ads();
};

TEST_F(AdsPlatformTest, BeforeInitialiseNothingIsAvailableAndShowRequestsDoNothing) {
    // One flag serves all the requests below, so a callback from whichever of them turns the test
    // red.
    bool called = false;
    EXPECT_FALSE(ads.isBannerAvailable());
    EXPECT_FALSE(ads.isInterstitialAvailable());
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    // Entry 1 is NetworkB, which is not marked unready in the JSON, so the refusal can only come
    // from the missing initialise.
    EXPECT_FALSE(ads.interstitialAdvertisers()[1]->isInterstitialAvailable());
    ads.showBanner(BannerPosition::Bottom, BannerType::Smart);
    ads.showInterstitial([&] { called = true; });
    ads.showRewardedVideo([&](bool) { called = true; });
    ads.interstitialAdvertisers()[1]->showInterstitial([&] { called = true; });
    // Ten seconds outlast both the 5 s interstitial and the 4 s rewarded video, so an ad started
    // too early would have ended and called back by now.
    world.frames(10, 1.0f);
    EXPECT_TRUE(ads.history().empty());
    EXPECT_FALSE(ads.banner().has_value());
    EXPECT_FALSE(called);

    // The same configuration now offers all three kinds, which shows that nothing but initialise
    // was lacking.
    ads.initialise();
    EXPECT_TRUE(ads.isBannerAvailable());
    EXPECT_TRUE(ads.isInterstitialAvailable());
    EXPECT_TRUE(ads.isRewardedVideoAvailable());
}

TEST_F(AdsPlatformTest, ListsEveryAdvertiserOfAKindInOrderWhetherReadyOrNot) {
    std::vector<Advertiser*> interstitials = ads.interstitialAdvertisers();
    ASSERT_EQ(interstitials.size(), 2u);
    EXPECT_EQ(interstitials[0]->name(), "HouseAds");
    EXPECT_EQ(interstitials[1]->name(), "NetworkB");
    // HouseAds has no rewarded entry in the JSON, so it is left out of this list, unlike the
    // interstitial that it has but is not ready.
    ASSERT_EQ(ads.advertisers(AdKind::Rewarded).size(), 1u);
    EXPECT_EQ(ads.advertisers(AdKind::Rewarded)[0]->name(), "NetworkB");
}

TEST_F(AdsPlatformTest, EachKindIsServedByTheFirstAdvertiserInOrderWithOneReady) {
    ads.initialise();
    ads.showInterstitial();
    ASSERT_NE(world.lastShown(), nullptr);
    EXPECT_EQ(world.lastShown()->advertiser, "NetworkB");  // HouseAds is not ready
    // Runs the 5 s ad to its end; the next request would be refused while it is still up.
    world.frames(5, 1.0f);

    // The choice is made anew at each show: HouseAds stands first in the list and wins as soon as
    // it is ready.
    ads.advertiser("HouseAds")->setReady(AdKind::Interstitial, true);
    ads.showInterstitial();
    EXPECT_EQ(world.lastShown()->advertiser, "HouseAds");
    // The count belongs to the kind and not to an advertiser: one from NetworkB and one from
    // HouseAds make 2.
    EXPECT_EQ(ads.shownCount(AdKind::Interstitial), 2);
}

TEST_F(AdsPlatformTest, TheBannerStaysWhereItWasAskedFor) {
    ads.initialise();
    ads.showBanner(BannerPosition::Bottom, BannerType::Smart);
    ASSERT_TRUE(ads.banner().has_value());
    EXPECT_EQ(ads.banner()->advertiser, "NetworkB");
    EXPECT_EQ(ads.banner()->position, BannerPosition::Bottom);
    EXPECT_EQ(ads.banner()->type, BannerType::Smart);
    // Far longer than the run times in the configuration, to show that a banner does not end by
    // itself.
    world.frames(100, 1.0f);
    EXPECT_TRUE(ads.banner().has_value());
    EXPECT_FALSE(ads.overlay().has_value());  // a banner is not a full-screen ad
}

// Ads are shown while the game is paused, so they must run in real time.
class AdsTimeScaleTest : public ::testing::TestWithParam<float> {};

// The parameter is the time scale of the game. At 0 game time stands still, so an ad counted down
// in game time would never close and never call back.
TEST_P(AdsTimeScaleTest, AnInterstitialClosesAfterItsRunTimeAndCallsBackOnceFromTheFrame) {
    AdWorld world(kTwoNetworks);
    world.engine().time().setTimeScale(GetParam());
    world.ads().initialise();
    int closed = 0;
    world.ads().showInterstitial([&] { ++closed; });
    EXPECT_EQ(closed, 0);  // not inside the call
    ASSERT_TRUE(world.ads().overlay().has_value());

    // Four of the five seconds are gone, which leaves 5 - 4 = 1.
    world.frames(4, 1.0f);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(world.ads().overlay().has_value());
    EXPECT_DOUBLE_EQ(world.ads().overlay()->secondsLeft, 1.0);

    world.frame(1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(world.ads().overlay().has_value());
    // More frames after the end would bring out a callback that was kept and called again.
    world.frames(10, 1.0f);
    EXPECT_EQ(closed, 1);
}

TEST_P(AdsTimeScaleTest, ARewardedVideoReportsItsEndOnlyAfterItsRunTime) {
    AdWorld world(kTwoNetworks);
    world.engine().time().setTimeScale(GetParam());
    world.ads().initialise();
    std::vector<bool> results;
    world.ads().showRewardedVideo([&](bool completed) { results.push_back(completed); });
    // Quarter seconds are exact in binary, so the sum has no rounding error and the sixteenth
    // frame lands exactly on 4 s.
    world.frames(15, 0.25f);  // 3.75 s of 4
    EXPECT_TRUE(results.empty());
    world.frame(0.25f);
    // Comparing the whole list checks the number of calls along with the value: one call, with
    // true.
    EXPECT_EQ(results, std::vector<bool>{true});
}

// Normal speed and a paused game.
INSTANTIATE_TEST_SUITE_P(AdsScales, AdsTimeScaleTest, ::testing::Values(1.0f, 0.0f));

// One way for a rewarded video to end: whether the advertiser reports it as watched, whether it is
// closed by hand, and the result the callback should get.
struct RewardedEnd {
    const char* name;
    bool watchedToEnd;
    bool closeEarly;
    bool expected;
};

// GoogleTest finds this through the namespace of the argument, so it must stay beside the struct;
// without it a failure would print the raw bytes of the case.
void PrintTo(const RewardedEnd& c, std::ostream* out) {
    *out << c.name;
}

class AdsRewardedEndTest : public ::testing::TestWithParam<RewardedEnd> {};

TEST_P(AdsRewardedEndTest, CompletionIsTrueOnlyForAVideoWatchedToItsEnd) {
    const RewardedEnd& c = GetParam();
    // The first piece stops right after the watchedToEnd colon. The tail then closes the rewarded
    // object, the advertiser, the list and the whole text, in that order.
    AdWorld world(std::string(R"({"advertisers": [{"name": "NetworkB",
        "rewarded": {"seconds": 4, "watchedToEnd": )") +
                  (c.watchedToEnd ? "true" : "false") + "}}]}");
    world.ads().initialise();
    std::vector<bool> results;
    world.ads().showRewardedVideo([&](bool completed) { results.push_back(completed); });
    world.frame(1.0f);
    if (c.closeEarly) {
        // One second has passed and the configuration sets no closableAfter, so the close has to
        // be accepted here.
        ASSERT_TRUE(world.ads().closeCurrent());
        EXPECT_TRUE(results.empty());  // delivered by the next frame, not by the close
        world.frame(1.0f);
    } else {
        // With the first frame this makes 1 + 3 = 4 s, the full run time, so the video ends by
        // itself.
        world.frames(3, 1.0f);
    }
    EXPECT_EQ(results, std::vector<bool>{c.expected});
    // A late second report would show up as a second entry.
    world.frames(10, 1.0f);
    EXPECT_EQ(results.size(), 1u);
}

// ClosedEarly keeps watchedToEnd true, so its false can come only from the close. The names become
// part of the test names and must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(AdsCases, AdsRewardedEndTest,
                         ::testing::Values(RewardedEnd{"Watched", true, false, true},
                                           RewardedEnd{"ViewerLeaves", false, false, false},
                                           RewardedEnd{"ClosedEarly", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsPlatformTest, TheOverlayShowsWhoIsOnScreenAndWhenTheCloseButtonComesOn) {
    ads.initialise();
    ads.showInterstitial();
    ASSERT_TRUE(ads.overlay().has_value());
    EXPECT_EQ(ads.overlay()->kind, AdKind::Interstitial);
    EXPECT_EQ(ads.overlay()->advertiser, "NetworkB");
    EXPECT_DOUBLE_EQ(ads.overlay()->secondsLeft, 5.0);
    EXPECT_FALSE(ads.overlay()->closeEnabled);
    EXPECT_FALSE(ads.closeCurrent());  // pressed too soon: ignored
    ASSERT_TRUE(ads.overlay().has_value());

    // Half of the one second that closableAfter asks for. The next half brings the total to
    // exactly 1.0, and the button is expected on at that point, not a frame later.
    world.frame(0.5f);
    EXPECT_FALSE(ads.overlay()->closeEnabled);
    world.frame(0.5f);
    EXPECT_TRUE(ads.overlay()->closeEnabled);
    EXPECT_DOUBLE_EQ(ads.overlay()->secondsLeft, 4.0);
    EXPECT_TRUE(ads.closeCurrent());
    // The overlay goes with the close itself, without waiting for a frame, and a second close then
    // finds nothing and returns false.
    EXPECT_FALSE(ads.overlay().has_value());
    EXPECT_FALSE(ads.closeCurrent());
}

TEST_F(AdsPlatformTest, OneFullScreenAdAtATimeOthersAreRefusedWhileItShows) {
    ads.initialise();
    int closed = 0;
    bool rewarded = false;
    ads.showInterstitial([&] { ++closed; });
    // A running ad makes both full-screen kinds unavailable, however ready their advertisers are;
    // the banner has its own slot and is not affected.
    EXPECT_FALSE(ads.isInterstitialAvailable());
    EXPECT_FALSE(ads.isRewardedVideoAvailable());
    EXPECT_TRUE(ads.isBannerAvailable());
    // A refused request is dropped, not queued: it leaves the count alone and its callback is
    // never called.
    ads.showInterstitial([&] { ++closed; });
    ads.showRewardedVideo([&](bool) { rewarded = true; });
    EXPECT_EQ(ads.shownCount(AdKind::Interstitial), 1);
    EXPECT_EQ(ads.shownCount(AdKind::Rewarded), 0);

    // Ends the first ad only. Had the rewarded request been queued it would be on screen now, and
    // the availability check below would fail.
    world.frames(5, 1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(rewarded);
    EXPECT_TRUE(ads.isRewardedVideoAvailable());
}

TEST_F(AdsPlatformTest, ACallbackMayAskForTheNextAdWhichStartsAfresh) {
    ads.initialise();
    bool rewardedEnded = false;
    // The second request is made from inside the first ad's callback, so the overlay slot must
    // already be free when the callback runs.
    ads.showInterstitial([&] { ads.showRewardedVideo([&](bool) { rewardedEnded = true; }); });
    world.frames(5, 1.0f);
    ASSERT_TRUE(ads.overlay().has_value());
    EXPECT_EQ(ads.overlay()->kind, AdKind::Rewarded);
    // The full 4 s are left: the one second of the frame that closed the interstitial is not taken
    // off the new video.
    EXPECT_DOUBLE_EQ(ads.overlay()->secondsLeft, 4.0);
    world.frames(4, 1.0f);
    EXPECT_TRUE(rewardedEnded);
}

TEST_F(AdsPlatformTest, AFailingCallbackIsLoggedAndTheRunGoesOn) {
    ads.initialise();
    ads.showInterstitial([] { throw std::runtime_error("boom"); });
    // The exception must not leave the frame, or it would end the test here.
    world.frames(5, 1.0f);
    EXPECT_TRUE(world.log().contains("error: ads: a closed-ad callback failed: boom"));
    bool closed = false;
    // A second ad shows that the failed callback has not left the platform busy.
    ads.showInterstitial([&] { closed = true; });
    world.frames(5, 1.0f);
    EXPECT_TRUE(closed);
}

TEST_F(AdsPlatformTest, AnAdStillUpAtShutdownCallsNobodyBack) {
    ads.initialise();
    bool closed = false;
    ads.showInterstitial([&] { closed = true; });
    // The ad has its full 5 s left here. The frames that follow would carry it past its end if the
    // platform were still running.
    world.engine().shutdown();
    world.frames(10, 1.0f);
    EXPECT_FALSE(closed);
}

TEST(AdsConsentTest, NothingStoredMeansNotAskedYet) {
    AdWorld world(kTwoNetworks);
    EXPECT_FALSE(world.ads().consentRecorded());
    // An empty optional means that nobody has answered yet, which is kept apart from false, a
    // refusal.
    EXPECT_EQ(world.ads().recordedConsent(), std::nullopt);
    world.ads().initialise();
    EXPECT_EQ(world.ads().advertiser("NetworkB")->consent(), std::nullopt);
    // Neither the queries nor initialise may write a default, or the player would count as already
    // asked.
    EXPECT_FALSE(world.store().hasKey("UserConsent"));
}

// An answer and the number stored for it. A refusal is 2 and not 0, so it cannot be mistaken for
// the fallback of 0 that the tests pass to getInt.
struct ConsentCase {
    const char* name;
    bool accept;
    int stored;
};

void PrintTo(const ConsentCase& c, std::ostream* out) {
    *out << c.name;
}

class AdsConsentRecordTest : public ::testing::TestWithParam<ConsentCase> {};

TEST_P(AdsConsentRecordTest, IsStoredAsAnIntAndPassedOnAtInitialise) {
    const ConsentCase& c = GetParam();
    AdWorld world(kTwoNetworks);
    world.ads().recordConsent(c.accept);
    EXPECT_TRUE(world.ads().consentRecorded());
    // Found by the constant here and read by the literal name below, so a change to the constant,
    // which would orphan answers already stored, fails the test.
    auto entry = world.store().entry(AdPlatform::kConsentKey);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->type, SettingsStore::Entry::Type::Int);
    EXPECT_EQ(world.store().getInt("UserConsent", 0), c.stored);
    // Not set up yet: the advertisers hear about it at initialise.
    EXPECT_EQ(world.ads().advertiser("HouseAds")->consent(), std::nullopt);
    world.ads().initialise();
    // HouseAds is included although its ads are not ready: consent goes to every configured
    // advertiser.
    for (const char* name : {"HouseAds", "NetworkB"}) {
        EXPECT_EQ(world.ads().advertiser(name)->consent(), std::optional<bool>(c.accept)) << name;
    }
}

TEST_P(AdsConsentRecordTest, OnceInitialisedIsPassedOnAtOnce) {
    const ConsentCase& c = GetParam();
    AdWorld world(kTwoNetworks);
    // Starts from the opposite answer, so the values checked at the end can only come from the
    // second call.
    world.ads().recordConsent(!c.accept);
    world.ads().initialise();
    world.ads().recordConsent(c.accept);
    EXPECT_EQ(world.store().getInt("UserConsent", 0), c.stored);
    EXPECT_EQ(world.ads().advertiser("NetworkB")->consent(), std::optional<bool>(c.accept));
}

INSTANTIATE_TEST_SUITE_P(AdsCases, AdsConsentRecordTest,
                         ::testing::Values(ConsentCase{"Accepted", true, 1},
                                           ConsentCase{"Denied", false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdsConsentTest, AnUnknownStoredValueCountsAsRecordedButGivesNoConsent) {
    AdWorld world(kTwoNetworks);
    // 7 is neither of the two stored answers. The key alone makes the choice recorded, while the
    // value gives neither yes nor no.
    world.store().setInt("UserConsent", 7);
    EXPECT_TRUE(world.ads().consentRecorded());
    EXPECT_EQ(world.ads().recordedConsent(), std::nullopt);
}

TEST(AdsInitialiseTest, ASecondCallDoesNothing) {
    AdWorld world(R"({"debug": true, "advertisers": [{"name": "NetworkB", "banner": {}}]})");
    world.ads().initialise();
    EXPECT_TRUE(world.ads().initialised());
    // Written behind the platform's back: only a fresh set-up would read it.
    world.store().setInt("UserConsent", 1);
    // A repeated set-up would read the 1 just stored and tell NetworkB true.
    world.ads().initialise();
    EXPECT_EQ(world.ads().advertiser("NetworkB")->consent(), std::nullopt);
    // Exactly one such line: a second would betray a second set-up, even if consent had stayed the
    // same.
    EXPECT_EQ(world.linesEqualTo("info: ads: initialised with 1 advertisers, consent not given"),
              1);
}

}  // namespace
}  // namespace cr
