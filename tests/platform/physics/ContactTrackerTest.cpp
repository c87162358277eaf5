/*
 * Feeds a ContactTracker successive sets of collider pairs and checks how it splits them into
 * entered, stayed and exited. An update is judged against the pairs the tracker still holds from
 * earlier calls, so the order of calls within a test matters. Calls to forget and clear change
 * that held set between updates, and touching shows it directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/physics/ContactTracker.h"

namespace cr {
namespace {

using ::testing::ElementsAre;

// Compares the two ids alone, so the flag given to ColliderPair::of plays no part in a match.
MATCHER_P2(IsPair, a, b, "") {
    return arg.first == a && arg.second == b;
}

TEST(ContactTrackerTest, ReportsEachChangeOnceSortedWhateverTheInputOrder) {
    ContactTracker tracker;
    // The pair 1-5 is given twice, once in either order, and must enter once; 9-2 must come out
    // with the lower id first.
    std::vector<ColliderPair> now = {ColliderPair::of(9, 2, false), ColliderPair::of(1, 5, true),
                                     ColliderPair::of(5, 1, true)};
    auto changes = tracker.update(now);
    EXPECT_THAT(changes.entered, ElementsAre(IsPair(1u, 5u), IsPair(2u, 9u)));
    EXPECT_TRUE(changes.stayed.empty());

    // The tracker holds 1-5 and 2-9. Here 2-9 is given again and stays, though its ids were
    // swapped the first time, 1-5 is missing and exits, and 3-4 is new.
    now = {ColliderPair::of(3, 4, false), ColliderPair::of(2, 9, false)};
    changes = tracker.update(now);
    EXPECT_THAT(changes.entered, ElementsAre(IsPair(3u, 4u)));
    EXPECT_THAT(changes.stayed, ElementsAre(IsPair(2u, 9u)));
    EXPECT_THAT(changes.exited, ElementsAre(IsPair(1u, 5u)));

    // Empty input ends both held contacts, and the exits are sorted although 3-4 was given ahead
    // of 2-9.
    now.clear();
    changes = tracker.update(now);
    EXPECT_THAT(changes.exited, ElementsAre(IsPair(2u, 9u), IsPair(3u, 4u)));
    EXPECT_TRUE(tracker.touching().empty());
}

TEST(ContactTrackerTest, AForgottenColliderExitsOnceAndNotAgain) {
    ContactTracker tracker;
    std::vector<ColliderPair> now = {ColliderPair::of(1, 2, false), ColliderPair::of(2, 3, false),
                                     ColliderPair::of(3, 4, false)};
    tracker.update(now);
    // Collider 2 is the second id of one pair and the first of the other, so both sides must be
    // searched.
    EXPECT_THAT(tracker.forget(2), ElementsAre(IsPair(1u, 2u), IsPair(2u, 3u)));
    now = {ColliderPair::of(3, 4, false)};
    auto changes = tracker.update(now);
    // forget already handed out the exits of 1-2 and 2-3; a second report would end the same
    // contact twice.
    EXPECT_TRUE(changes.exited.empty());
    EXPECT_THAT(changes.stayed, ElementsAre(IsPair(3u, 4u)));
}

// At rest (the same pairs again) or not, asked without the stayed list: the same entries and
// exits, and the pairs that stay are the touching ones less those that entered.
TEST(ContactTrackerTest, WithoutTheStayedListEntriesAndExitsAreUnchanged) {
    ContactTracker tracker;
    std::vector<ColliderPair> now = {ColliderPair::of(1, 2, false), ColliderPair::of(3, 4, true)};
    tracker.update(now);
    auto changes = tracker.update(now, false);
    EXPECT_TRUE(changes.entered.empty());
    EXPECT_TRUE(changes.stayed.empty());
    EXPECT_TRUE(changes.exited.empty());
    changes = tracker.update(now);
    EXPECT_THAT(changes.stayed, ElementsAre(IsPair(1u, 2u), IsPair(3u, 4u)));

    // 2-1 is the held 1-2 with its ids swapped, so it shows up in touching but in none of the
    // three lists.
    now = {ColliderPair::of(5, 6, false), ColliderPair::of(2, 1, false)};
    changes = tracker.update(now, false);
    EXPECT_THAT(changes.entered, ElementsAre(IsPair(5u, 6u)));
    EXPECT_TRUE(changes.stayed.empty());
    EXPECT_THAT(changes.exited, ElementsAre(IsPair(3u, 4u)));
    EXPECT_THAT(tracker.touching(), ElementsAre(IsPair(1u, 2u), IsPair(5u, 6u)));
}

// The world skips an update when its pairs are those it gave last time: only while nothing
// was forgotten (or cleared) since, and the skipped update's changes are empty.
TEST(ContactTrackerTest, PairsCountAsUnchangedOnlyUntilSomethingIsForgotten) {
    ContactTracker tracker;
    EXPECT_FALSE(tracker.unchangedSinceUpdate());
    std::vector<ColliderPair> now = {ColliderPair::of(1, 2, false), ColliderPair::of(3, 4, false)};
    auto changes = tracker.update(now);
    EXPECT_THAT(changes.entered, ElementsAre(IsPair(1u, 2u), IsPair(3u, 4u)));
    EXPECT_TRUE(tracker.unchangedSinceUpdate());
    const auto& none = tracker.noChanges();
    EXPECT_TRUE(none.entered.empty());
    EXPECT_TRUE(none.stayed.empty());
    EXPECT_TRUE(none.exited.empty());

    // Dropping 3-4 makes the held set differ from the last input, so the same input given again
    // would no longer be a repeat.
    tracker.forget(3);
    EXPECT_FALSE(tracker.unchangedSinceUpdate());
    now = {ColliderPair::of(1, 2, false)};
    tracker.update(now);
    EXPECT_TRUE(tracker.unchangedSinceUpdate());
    tracker.clear();
    EXPECT_FALSE(tracker.unchangedSinceUpdate());
    // After clear nothing is held, so 1-2 enters anew although the update before had it too.
    EXPECT_THAT(tracker.update(now).entered, ElementsAre(IsPair(1u, 2u)));
}

}  // namespace
}  // namespace cr
