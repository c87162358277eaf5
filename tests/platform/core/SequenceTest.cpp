// Timed sequences: coroutines that wait in game time and end with their object.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestKit.h"
#include "platform/core/Sequence.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;
using Frames = std::vector<int>;

constexpr float kFrame = 0.25f;  // exact in binary

// The waits are taken by value so that they live in the coroutine's own frame: callers pass a
// temporary list that is gone once the starting statement ends, while the loop goes on reading it
// frames later. The probe is only referenced and has to outlive the sequence.
Sequence waitsThenNotes(Probe& probe, std::vector<float> waits) {
    probe.note("begin");
    for (float seconds : waits) {
        co_await waitSeconds(seconds);
        probe.note("resumed");
    }
}

// Notes before it waits, so the frame in which it is started counts too. The loop has no exit;
// such a sequence ends only from outside.
Sequence noteEveryFrame(Probe& probe) {
    while (true) {
        probe.note("frame " + std::to_string(probe.time().frameCount()));
        co_await nextFrame();
    }
}

// Waits before the first note, unlike noteEveryFrame: started between frames with a quarter
// second, it ticks in frame 1 and not at the start.
Sequence tickForever(Probe& probe, float seconds) {
    while (true) {
        co_await waitSeconds(seconds);
        probe.note("tick");
    }
}

class CoreSequenceTest : public CoreTest {};

struct WaitCase {
    const char* name;
    std::vector<float> waits;
    float timeScale;
    Frames expected;  // frames (from 1) in which each wait ends, out of 8
};

class CoreWaitTest : public CoreSequenceTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(CoreWaitTest, WaitsEndInGameTime) {
    Probe& a = probe(scene().createObject("Car"), "A");
    engine.time().setTimeScale(GetParam().timeScale);
    journal.take();
    // Started between frames, so the first wait counts from game time zero and the first frame
    // already adds to it.
    a.startSequence(waitsThenNotes(a, GetParam().waits));
    EXPECT_EQ(journal.take(), Lines{"A.begin"}) << "runs up to its first wait at once";
    EXPECT_EQ(framesNoting("resumed", 8, kFrame), GetParam().expected);
}

// At scale 1 each frame adds 0.25, so 0.5 ends in frame 2, 0.25 more in frame 3 and 0.75 more in
// frame 6. A wait of 0.1 ends at 0.25; the next is then due at 0.35 and ends at 0.5, in frame 2.
// Counted from the previous due time it would be due at 0.2 and end in frame 1 as well. At half
// speed a frame adds 0.125, so 0.5 takes four.
INSTANTIATE_TEST_SUITE_P(
    , CoreWaitTest,
    ::testing::Values(WaitCase{"OneWait", {0.5f}, 1, {2}},
                      WaitCase{"WaitsAddUp", {0.5f, 0.25f, 0.75f}, 1, {2, 3, 6}},
                      // Each wait counts from the frame the sequence resumed in.
                      WaitCase{"ShortWaitsTakeAFrameEach", {0.1f, 0.1f, 0.1f}, 1, {1, 2, 3}},
                      WaitCase{"ZeroWaitResumesInTheNextPass", {0, 0, 0}, 1, {1, 2, 3}},
                      WaitCase{"HalfSpeed", {0.5f}, 0.5f, {4}},
                      WaitCase{"PausedNeverEnds", {0.25f}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreSequenceTest, PausedWaitContinuesWhenTimeRunsAgain) {
    Probe& a = probe(scene().createObject("Car"), "A");
    a.startSequence(waitsThenNotes(a, {0.5f}));
    // Uses up half of the 0.5 wait. The five paused frames add nothing, and the 0.25 left ends in
    // the first frame after them; a wait that started over would need two.
    run(1, kFrame);
    engine.time().setTimeScale(0);
    EXPECT_EQ(framesNoting("resumed", 5, kFrame), Frames{});
    engine.time().setTimeScale(1);
    EXPECT_EQ(framesNoting("resumed", 3, kFrame), Frames{1});
}

// Where a sequence that waits a frame at a time is started.
struct NextFrameCase {
    const char* hook;
};

class CoreNextFrameTest : public CoreSequenceTest,
                          public ::testing::WithParamInterface<NextFrameCase> {};

TEST_P(CoreNextFrameTest, ResumesOnceInEachFollowingFrame) {
    Probe& a = probe(scene().createObject("Car"), "A");
    // The flag lives in the lambda and is kept from call to call, which is why it must be mutable.
    // Hooks such as update fire in every frame, and without the flag each of them would start one
    // more sequence.
    a.then[GetParam().hook] = [started = false](Probe& self) mutable {
        if (!started) {
            started = true;
            self.startSequence(noteEveryFrame(self));
        }
    };
    // Ping is no frame event, so it needs a timed call. With no delay it runs in the first frame,
    // like the other hooks.
    if (std::string(GetParam().hook) == "Ping") {
        a.invoke("Ping", 0);
    }
    run(4, kFrame);
    // The first note comes from the starting frame, whose count is still 0. Wherever in the frame
    // the start happens, the sequence must neither resume again in that frame nor miss the next
    // one.
    EXPECT_EQ(journal.take({"frame"}), (Lines{"A.frame 0", "A.frame 1", "A.frame 2", "A.frame 3"}));
}

INSTANTIATE_TEST_SUITE_P(, CoreNextFrameTest,
                         ::testing::Values(NextFrameCase{"start"}, NextFrameCase{"step"},
                                           NextFrameCase{"update"}, NextFrameCase{"Ping"},
                                           NextFrameCase{"late"}, NextFrameCase{"gui"}),
                         [](const auto& info) { return std::string(info.param.hook); });

struct EndCase {
    const char* name;
    std::function<void(Engine&, GameObject& car, Probe& a)> end;
    std::function<void(GameObject& car)> bringBack;  // may be empty
    Frames lastTicks;  // a destroy waits for the end of the frame it was asked in
};

class CoreSequenceEndTest : public CoreSequenceTest,
                            public ::testing::WithParamInterface<EndCase> {};

TEST_P(CoreSequenceEndTest, EndsAndNeverResumes) {
    GameObject& garage = scene().createObject("Garage");
    GameObject& car = scene().createObject("Car", &garage);
    Probe& a = probe(car, "A");
    a.startSequence(tickForever(a, kFrame));
    // Shows the sequence ticking in every frame before it is ended, so that the silence afterwards
    // means something.
    EXPECT_EQ(framesNoting("tick", 2, kFrame), (Frames{1, 2}));

    GetParam().end(engine, car, a);
    EXPECT_EQ(framesNoting("tick", 3, kFrame), GetParam().lastTicks);
    // An ended sequence has to leave the scheduler, not just stay asleep in it.
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
    // Switching back on must not revive the sequence. Where the car itself is destroyed, with its
    // object or its scene, bringBack is empty, since the reference would lead to a dead object.
    if (GetParam().bringBack) {
        GetParam().bringBack(car);
        EXPECT_EQ(framesNoting("tick", 3, kFrame), Frames{});
    }
}

// Deactivating and stopping take effect at once, so no further tick is expected. A destroy or a
// scene request made between frames is carried out at the end of the next one, after the sequence
// has ticked once more: hence {1}.
INSTANTIATE_TEST_SUITE_P(
    , CoreSequenceEndTest,
    ::testing::Values(
        EndCase{"ObjectDeactivated",
                [](Engine&, GameObject& car, Probe&) { car.setActive(false); },
                [](GameObject& car) { car.setActive(true); },
                {}},
        EndCase{"ParentDeactivated",
                [](Engine&, GameObject& car, Probe&) { car.parent()->setActive(false); },
                [](GameObject& car) { car.parent()->setActive(true); },
                {}},
        EndCase{"MovedUnderAnInactiveParent",
                [](Engine& e, GameObject& car, Probe&) {
                    // The shed is off before the car arrives, so the move alone switches the car
                    // off; its own active flag is not touched.
                    GameObject& shed = e.scene().createObject("Shed");
                    shed.setActive(false);
                    car.setParent(&shed);
                },
                [](GameObject& car) { car.setParent(nullptr); },
                {}},
        EndCase{
            "Stopped", [](Engine&, GameObject&, Probe& a) { a.stopAllSequences(); }, nullptr, {}},
        EndCase{"ObjectDestroyed",
                [](Engine& e, GameObject& car, Probe&) { e.scene().destroy(car); },
                nullptr,
                {1}},
        EndCase{"ComponentDestroyed",
                [](Engine& e, GameObject&, Probe& a) { e.scene().destroy(a); },
                nullptr,
                {1}},
        EndCase{"SceneReplaced",
                [](Engine& e, GameObject&, Probe&) {
                    e.requestScene(
                        [](Engine& engine) { return std::make_unique<Scene>(engine, "Next"); });
                },
                nullptr,
                {1}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the sequence does around switching its own object off.
struct SelfOffCase {
    const char* name;
    bool startOtherBefore;
    bool startOtherAfter;
};

class CoreSelfOffTest : public CoreSequenceTest,
                        public ::testing::WithParamInterface<SelfOffCase> {};

Sequence switchesItselfOff(Probe& self, Probe& other, SelfOffCase how) {
    co_await waitSeconds(kFrame);
    self.note("a");
    // Starts a sequence while the scheduler is in the middle of resuming this one. The other runs
    // to its first wait at once, inside this call, so B.begin lands between A.a and A.b.
    if (how.startOtherBefore) {
        other.startSequence(waitsThenNotes(other, {kFrame}));
    }
    // Ends the sequence that is executing this very line. A coroutine may only be destroyed while
    // it is suspended, so the end has to be put off until the next wait.
    self.gameObject().setActive(false);
    if (how.startOtherAfter) {
        other.startSequence(waitsThenNotes(other, {kFrame}));
    }
    self.note("b");  // runs on to its next wait, then ends
    co_await waitSeconds(kFrame);
    self.note("c");
}

TEST_P(CoreSelfOffTest, EndsAtItsNextWaitAndStaysEnded) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A");
    Probe& b = probe(scene().createObject("Rival"), "B");
    a.startSequence(switchesItselfOff(a, b, GetParam()));
    run(4, kFrame);
    // Switched on again after the end: if the sequence had only been paused, "c" would appear in
    // the frames that follow.
    car.setActive(true);
    run(4, kFrame);
    const bool otherStarted = GetParam().startOtherBefore || GetParam().startOtherAfter;
    // Both orders of starting give the same lines, because the other begins between "a" and "b"
    // either way. Its own wait ends one frame later and must not be lost with the sequence that
    // started it.
    EXPECT_EQ(journal.take({"a", "b", "c", "begin", "resumed"}),
              otherStarted ? (Lines{"A.a", "B.begin", "A.b", "B.resumed"}) : (Lines{"A.a", "A.b"}));
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
}

INSTANTIATE_TEST_SUITE_P(, CoreSelfOffTest,
                         ::testing::Values(SelfOffCase{"Alone", false, false},
                                           SelfOffCase{"AfterStartingAnother", true, false},
                                           SelfOffCase{"BeforeStartingAnother", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    float waitFirst;  // negative: throws before any wait
};

class CoreSequenceFailureTest : public CoreSequenceTest,
                                public ::testing::WithParamInterface<FailureCase> {};

Sequence throwsAfter(float seconds) {
    // With a negative value the wait is skipped, but the co_await in the body still makes this a
    // coroutine, so the throw happens inside the sequence and comes up during startSequence.
    if (seconds >= 0) {
        co_await waitSeconds(seconds);
    }
    throw std::runtime_error("wheel fell off");
}

TEST_P(CoreSequenceFailureTest, IsLoggedNotThrown) {
    Probe& a = probe(scene().createObject("Car"), "A");
    probe(scene().createObject("Rival"), "B");
    EXPECT_NO_THROW(a.startSequence(throwsAfter(GetParam().waitFirst)));
    EXPECT_NO_THROW(run(3, kFrame));
    EXPECT_TRUE(log.contains("error: a timed sequence failed: wheel fell off"));
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
    auto lines = journal.take({"update"});
    // Three frames with both probes in each: the failure costs A its sequence but not its updates,
    // and B notices nothing.
    EXPECT_EQ(lines,
              (Lines{"A.update", "B.update", "A.update", "B.update", "A.update", "B.update"}));
}

INSTANTIATE_TEST_SUITE_P(, CoreSequenceFailureTest,
                         ::testing::Values(FailureCase{"BeforeAnyWait", -1},
                                           FailureCase{"AfterAWait", kFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreSequenceTest, InactiveComponentCannotStartOne) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A", false);
    journal.take();
    // Calling the coroutine function creates the sequence before startSequence can refuse it. That
    // no "begin" is noted means the body starts running only once the sequence has been accepted.
    a.startSequence(waitsThenNotes(a, {0}));
    EXPECT_TRUE(log.contains("warning: Car: Probe cannot start a sequence while inactive"));
    run(2, kFrame);
    EXPECT_EQ(journal.take({"begin", "resumed"}), Lines{});
    EXPECT_EQ(engine.scheduler().runningSequences(), 0u);
}

TEST_F(CoreSequenceTest, SequencesOfOneComponentEndTogetherOthersRunOn) {
    Probe& a = probe(scene().createObject("Car"), "A");
    Probe& b = probe(scene().createObject("Rival"), "B");
    a.startSequence(tickForever(a, kFrame));
    a.startSequence(tickForever(a, 0.5f));
    b.startSequence(tickForever(b, 0.5f));
    EXPECT_EQ(engine.scheduler().runningSequences(), 3u);
    a.stopAllSequences();
    // Two frames reach 0.5, where B ticks once. Had A's sequences survived, they would have added
    // ticks in the same two frames.
    run(2, kFrame);
    EXPECT_EQ(journal.take({"tick"}), Lines{"B.tick"});
    EXPECT_EQ(engine.scheduler().runningSequences(), 1u);
}

}  // namespace
}  // namespace cr::test
