// Timed calls of named operations: when they run, in what order, and what cancels them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;
using Frames = std::vector<int>;

// A quarter second is exact in binary, so due times land on frames without rounding doubt.
constexpr float kFrame = 0.25f;

class CoreTimedCallTest : public CoreTest {};

struct DueCase {
    const char* name;
    float delay;
    float timeScale;
    Frames expected;  // frames (from 1) in which the call runs, out of 12
};

class CoreDueFrameTest : public CoreTimedCallTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(CoreDueFrameTest, RunsInTheFirstFrameAtOrPastItsDueTime) {
    Probe& a = probe(scene().createObject("Car"), "A");
    engine.time().setTimeScale(GetParam().timeScale);
    a.invoke("Ping", GetParam().delay);
    // A call counts as pending from the moment it is made, even with no delay or a negative one;
    // it does not run inside invoke.
    EXPECT_TRUE(a.isInvoking("Ping"));
    EXPECT_EQ(framesNoting("Ping", 12, kFrame), GetParam().expected);
    // Once it has run, a call is no longer pending. Only the paused case, which expects no frames,
    // still has it after 12.
    EXPECT_EQ(a.isInvoking("Ping"), GetParam().expected.empty());
}

// Frames end at 0.25, 0.5, 0.75 and so on. A delay of 0.6 is not yet due at 0.5 and runs at 0.75,
// in frame 3; 2.0 takes eight frames. At half speed a frame adds 0.125, so 0.5 takes four.
INSTANTIATE_TEST_SUITE_P(, CoreDueFrameTest,
                         ::testing::Values(DueCase{"ZeroDelayRunsInTheNextPass", 0, 1, {1}},
                                           DueCase{"NegativeDelayCountsAsZero", -3, 1, {1}},
                                           DueCase{"DueOnAFrame", 0.5f, 1, {2}},
                                           DueCase{"DueBetweenFrames", 0.6f, 1, {3}},
                                           DueCase{"LongDelay", 2.0f, 1, {8}},
                                           DueCase{"HalfSpeedTakesTwiceTheFrames", 0.5f, 0.5f, {4}},
                                           DueCase{"PausedNeverFallsDue", 0.25f, 0, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTimedCallTest, StandsStillWhilePausedAndContinuesAfter) {
    Probe& a = probe(scene().createObject("Car"), "A");
    a.invoke("Ping", 0.5f);
    // Leaves 0.25 of the delay. The paused frames must neither use it up nor drop the call, and
    // framesNoting counts from 1 again, so the call then runs in its frame 1.
    run(1, kFrame);
    engine.time().setTimeScale(0);
    EXPECT_EQ(framesNoting("Ping", 6, kFrame), Frames{});
    EXPECT_TRUE(a.isInvoking("Ping"));
    engine.time().setTimeScale(1);
    EXPECT_EQ(framesNoting("Ping", 3, kFrame), Frames{1}) << "a quarter second was left";
}

struct CancelCase {
    const char* name;
    std::function<void(Probe& a)> cancel;
    Lines expected;
};

class CoreCancelTest : public CoreTimedCallTest,
                       public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CoreCancelTest, CancelsOnlyWhatItNames) {
    Probe& a = probe(scene().createObject("Car"), "A");
    Probe& b = probe(scene().createObject("Rival"), "B");
    // Both components get the same calls with the same delay, so a cancel that went by name alone
    // would take B's calls too and show in the journal.
    for (Probe* p : {&a, &b}) {
        p->invoke("Ping", 0.5f);
        p->invoke("Count", 0.5f, 1);
    }
    GetParam().cancel(a);
    // The calls fall due in frame 2; one more frame would show a call that ran twice.
    run(3, kFrame);
    EXPECT_EQ(journal.take({"Ping", "Count"}), GetParam().expected);
    // Holds for every case, as by now each of A's calls has either been cancelled or has run.
    EXPECT_FALSE(a.isInvoking("Ping"));
    EXPECT_FALSE(a.isInvoking("Count"));
}

// The expected lines follow the order in which the calls were made, since all of them are due at
// the same time.
INSTANTIATE_TEST_SUITE_P(
    , CoreCancelTest,
    ::testing::Values(
        CancelCase{"Nothing", [](Probe&) {}, {"A.Ping", "A.Count 1", "B.Ping", "B.Count 1"}},
        CancelCase{"OneName",
                   [](Probe& a) {
                       // The pending state is checked here, inside the cancel step, because after
                       // the frames have run it is false for cancelled and finished calls alike.
                       a.cancelInvoke("Ping");
                       EXPECT_FALSE(a.isInvoking("Ping"));
                       EXPECT_TRUE(a.isInvoking("Count"));
                   },
                   {"A.Count 1", "B.Ping", "B.Count 1"}},
        CancelCase{"AllOfOneComponent",
                   [](Probe& a) {
                       a.cancelInvoke();
                       EXPECT_FALSE(a.isInvoking("Count"));
                   },
                   {"B.Ping", "B.Count 1"}},
        CancelCase{"UnknownName",
                   [](Probe& a) { a.cancelInvoke("Nope"); },
                   {"A.Ping", "A.Count 1", "B.Ping", "B.Count 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTimedCallTest, CallsFallingDueTogetherRunByDueTimeThenCallOrder) {
    Probe& a = probe(scene().createObject("Car"), "A");
    Probe& b = probe(scene().createObject("Rival"), "B");
    a.invoke("Say", 0.5f, std::string("a-late"));
    a.invoke("Say", 0.25f, std::string("a-early"));
    b.invoke("Say", 0.5f, std::string("b-late"));
    a.invoke("Say", 0.25f, std::string("a-early-again"));
    b.invoke("Say", 0, std::string("b-first"));
    // One long frame makes all five due in a single pass. They run by due time, 0 then 0.25 then
    // 0.5, and calls with equal due times keep the order they were made in, across components:
    // a-late comes before b-late.
    run(1, 1.0f);
    EXPECT_EQ(journal.take({"Say"}), (Lines{"B.Say b-first", "A.Say a-early", "A.Say a-early-again",
                                            "A.Say a-late", "B.Say b-late"}));
}

TEST_F(CoreTimedCallTest, CallMadeWhileCallsRunWaitsForTheNextPass) {
    Probe& a = probe(scene().createObject("Car"), "A");
    // Due again at once. If a pass also took in calls made during it, this one would keep it from
    // ending.
    a.then["Ping"] = [](Probe& self) { self.invoke("Ping", 0); };
    a.invoke("Ping", 0);
    EXPECT_EQ(framesNoting("Ping", 4, kFrame), (Frames{1, 2, 3, 4})) << "once a frame, no loop";
}

TEST_F(CoreTimedCallTest, CallAlreadyDueWaitsBehindTheOnesMadeBeforeThePass) {
    Probe& a = probe(scene().createObject("Car"), "A");
    Probe& b = probe(scene().createObject("Rival"), "B");
    // Made at game time 0.5 with no delay, so it is due at 0.5, just like the call made before.
    // Due time alone would let it into the running pass; what keeps it out is that it was made
    // during that pass.
    a.then["Ping"] = [&b](Probe&) { b.invoke("Say", 0, std::string("made in the pass")); };
    a.invoke("Ping", 0);
    b.invoke("Say", 0.5f, std::string("made before"));
    run(1, 0.5f);
    EXPECT_EQ(journal.take({"Ping", "Say"}), (Lines{"A.Ping", "B.Say made before"}));
    run(1, 0.5f);
    EXPECT_EQ(journal.take({"Ping", "Say"}), (Lines{"B.Say made in the pass"}));
}

struct GoneCase {
    const char* name;
    std::function<void(Engine&, GameObject& car, Probe& a)> removeOwner;
};

class CoreGoneOwnerTest : public CoreTimedCallTest,
                          public ::testing::WithParamInterface<GoneCase> {};

TEST_P(CoreGoneOwnerTest, CallOfAGoneOwnerNeverRuns) {
    GameObject& garage = scene().createObject("Garage");
    GameObject& car = scene().createObject("Car", &garage);
    Probe& a = probe(car, "A");
    // A second component with the same operations on the same object. The calls belong to A alone,
    // so Other must not answer for it, even where only A is destroyed and the car stays.
    probe(car, "Other");
    a.invoke("Ping", 0.5f);
    a.invoke("Count", 1.0f, 2);
    GetParam().removeOwner(engine, car, a);
    // Cleared after the removal, so the last check shows that dropping the calls of a gone owner
    // is silent.
    log.clearRecent();
    // Eight frames cover 2 seconds, well past both due times of 0.5 and 1.0.
    EXPECT_EQ(framesNoting("Ping", 8, kFrame), Frames{});
    EXPECT_EQ(journal.take({"Count"}), Lines{});
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
    EXPECT_TRUE(log.recent().empty());
}

INSTANTIATE_TEST_SUITE_P(
    , CoreGoneOwnerTest,
    ::testing::Values(GoneCase{"ObjectDestroyed",
                               [](Engine& e, GameObject& car, Probe&) { e.scene().destroy(car); }},
                      GoneCase{"ParentDestroyed", [](Engine& e, GameObject& car,
                                                     Probe&) { e.scene().destroy(*car.parent()); }},
                      GoneCase{"ComponentDestroyed",
                               [](Engine& e, GameObject&, Probe& a) { e.scene().destroy(a); }},
                      GoneCase{"DestroyedAfterADelayBeforeTheCall",
                               [](Engine& e, GameObject& car, Probe&) {
                                   // The car goes at 0.25, one frame before Ping is due: the owner
                                   // is still there when the call is made and gone when it would
                                   // run.
                                   e.scene().destroy(car, 0.25f);
                               }},
                      GoneCase{"SceneReplaced",
                               [](Engine& e, GameObject&, Probe&) {
                                   e.requestScene([](Engine& engine) {
                                       // The new scene has a Car too. A call tied to its owner by
                                       // name would find this one.
                                       auto next = std::make_unique<Scene>(engine, "Next");
                                       next->createObject("Car");
                                       return next;
                                   });
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTimedCallTest, CallsOutliveDeactivationUnlikeSequences) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A");
    a.invoke("Ping", 0.5f);
    // Unlike a sequence, the call stays pending and runs on time, in frame 2, on an object that is
    // still switched off.
    car.setActive(false);
    EXPECT_TRUE(a.isInvoking("Ping"));
    EXPECT_EQ(framesNoting("Ping", 4, kFrame), Frames{2});
}

TEST_F(CoreTimedCallTest, UnknownOperationIsAWarningNotACall) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A");
    a.invoke("Nope", 0);
    // The name is checked when the call is made: the warning is there before any frame has run,
    // and nothing is queued.
    EXPECT_TRUE(log.contains("warning: Car: Probe has no operation \"Nope\""));
    EXPECT_FALSE(a.isInvoking("Nope"));
    EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
}

}  // namespace
}  // namespace cr::test
