// The order of the phases inside Engine::tick, the fixed-step accumulator and the time values
// components see.
#include <string>
#include <vector>

#include "CoreTestKit.h"
#include "platform/core/Sequence.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;

// Drives the engine tick by tick with chosen frame lengths and compares the outcome with lists and
// numbers worked out beforehand. The frame loop fixture registers a recorder service that writes
// to the same journal as the probes, so one list shows how engine phases and component hooks
// interleave. The step tests read the recorder's step counter instead, while the time value tests
// use no recorder and check the clock from inside probe hooks.
Sequence noteAfter(Probe& probe, float seconds, std::string what) {
    // The wait suspends the coroutine, so the text is taken by value to live in its frame, while
    // probe is a reference and must outlive the wait.
    co_await waitSeconds(seconds);
    probe.note(what);
}

class CoreFrameLoopTest : public CoreTest {
protected:
    // phases is built before this body runs, so the engine gets a finished service.
    CoreFrameLoopTest() { engine.provide(phases); }
    // The recorder goes before the engine does; the engine calls it while shutting down.
    ~CoreFrameLoopTest() override { engine.shutdown(); }
    PhaseRecorder phases{journal};
};

TEST_F(CoreFrameLoopTest, OneTickRunsThePhasesInFrameOrder) {
    Probe& a = probe(scene().createObject("Car"), "A");
    GameObject& crate = scene().createObject("Crate");
    probe(crate, "X");
    // Drops the lines noted while setting up, so the list below starts with the tick.
    journal.take();

    run(1);
    EXPECT_EQ(journal.take(), (Lines{"svc.begin", "A.start", "X.start", "A.step", "X.step",
                                     "svc.physics 0.02", "A.update", "X.update", "A.late", "X.late",
                                     "svc.draw", "A.gui", "X.gui", "svc.end"}));

    // Four requests for one frame: a call without delay, a wait of 0.01 s that ends within the
    // 0.02 s frame, a destroy and a scene change. The expected list fixes their places: call and
    // sequence between update and late, the destroy after the gui, the scene change after that.
    a.invoke("Ping", 0);
    a.startSequence(noteAfter(a, 0.01f, "resumed"));
    scene().destroy(crate);
    engine.requestScene([this](Engine& e) {
        journal.note("build");
        // The builder runs while the old scene still stands. B's created and enabled hooks wait
        // until that scene's components have ended, and its start waits for the next tick.
        auto next = std::make_unique<Scene>(e, "Next");
        probe(next->createObject("Start line"), "B");
        return next;
    });
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"svc.begin",
                                     "A.step",
                                     "X.step",
                                     "svc.physics 0.02",
                                     "A.update",
                                     "X.update",
                                     "A.Ping",
                                     "A.resumed",
                                     "A.late",
                                     "X.late",
                                     "svc.draw",
                                     "A.gui",
                                     "X.gui",
                                     "X.disabled",
                                     "X.destroyed",
                                     "build",
                                     "svc.unloading Empty",
                                     "A.disabled",
                                     "A.destroyed",
                                     "B.created",
                                     "B.enabled",
                                     "svc.loaded Next",
                                     "svc.end"}));

    run(1);
    EXPECT_EQ(journal.take(), (Lines{"svc.begin", "B.start", "B.step", "svc.physics 0.02",
                                     "B.update", "B.late", "svc.draw", "B.gui", "svc.end"}));
}

// Notes the start of each frame into a journal, as "marker.begin".
class FrameMarker : public EngineService {
public:
    explicit FrameMarker(Journal& journal) : journal_(journal) {}
    void beginFrame(Engine&) override { journal_.note("marker.begin"); }

private:
    Journal& journal_;
};

TEST_F(CoreFrameLoopTest, AServiceProvidedAgainForItsTypeTakesThePlaceOfTheFirst) {
    // Declared first, since the marker and the replacement keep references to it.
    Journal later;
    FrameMarker marker(later);
    PhaseRecorder replacement(later);
    engine.provide(marker);
    engine.provide(replacement);
    journal.take();

    run(1);
    EXPECT_EQ(journal.take(), Lines{}) << "the first recorder runs no more";
    EXPECT_EQ(later.take(),
              (Lines{"svc.begin", "marker.begin", "svc.physics 0.02", "svc.draw", "svc.end"}))
        << "the second runs where the first did, before the marker";
    EXPECT_EQ(engine.find<PhaseRecorder>(), &replacement);
    // The engine belongs to the fixture and outlives these local services, so it must finish with
    // them here. The fixture's destructor calls shutdown again.
    engine.shutdown();  // while the two are still here
}

struct StepCase {
    const char* name;
    float timeScale;
    std::vector<float> frames;  // seconds of each frame
    std::vector<int> steps;     // physics steps expected in each
};

class CoreStepCountTest : public CoreFrameLoopTest,
                          public ::testing::WithParamInterface<StepCase> {};

TEST_P(CoreStepCountTest, AccumulatorDecidesTheStepsOfEachFrame) {
    Probe& a = probe(scene().createObject("Car"), "A");
    engine.time().setTimeScale(GetParam().timeScale);
    std::vector<int> steps;
    int fixedUpdates = 0;
    a.then["step"] = [&](Probe&) { ++fixedUpdates; };
    for (float seconds : GetParam().frames) {
        // The recorder counts over the whole test, so the difference gives this frame's steps.
        int before = phases.steps;
        engine.tick(seconds);
        steps.push_back(phases.steps - before);
    }
    EXPECT_EQ(steps, GetParam().steps);
    EXPECT_EQ(fixedUpdates, phases.steps) << "each step runs the components' step hook once";
}

constexpr float kSixtieth = 1.0f / 60.0f;

// Steps are 0.02 s. A sixtieth, 0.0167, is too short; two make 0.0333, one step with 0.0133 left,
// and so on until six frames make five steps and the pattern starts over. Frames of 0.05 leave
// 0.01 after two steps, so the next has 0.06 and takes three. A frame takes at most five steps:
// 1.0 s loses the other 45, while 0.11 keeps its 0.01, which the next frame's 0.01 completes to a
// step.
INSTANTIATE_TEST_SUITE_P(
    , CoreStepCountTest,
    ::testing::Values(
        StepCase{"SixtiethFramesStepZeroOrOnce",
                 1,
                 std::vector<float>(12, kSixtieth),
                 {0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}},
        StepCase{"StepSizedFramesStepOnce", 1, std::vector<float>(4, 0.02f), {1, 1, 1, 1}},
        StepCase{"LongerFramesCarryTheRemainder", 1, std::vector<float>(4, 0.05f), {2, 3, 2, 3}},
        StepCase{"HalfSpeedStepsEveryOtherFrame", 0.5f, std::vector<float>(4, 0.02f), {0, 1, 0, 1}},
        StepCase{"DoubleSpeedStepsTwice", 2, std::vector<float>(3, 0.02f), {2, 2, 2}},
        StepCase{"PausedNeverSteps", 0, std::vector<float>(3, 0.05f), {0, 0, 0}},
        StepCase{"SlowFrameIsCappedAndItsBacklogDropped", 1, {1.0f, 0.02f, 0.02f}, {5, 1, 1}},
        StepCase{"FrameJustOverTheCapKeepsItsRemainder", 1, {0.11f, 0.01f}, {5, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TotalCase {
    int frames;
    int steps;
};

class CoreTotalStepsTest : public CoreFrameLoopTest,
                           public ::testing::WithParamInterface<TotalCase> {};

TEST_P(CoreTotalStepsTest, SixtiethFramesGiveFiftyStepsASecond) {
    run(GetParam().frames, kSixtieth);
    EXPECT_EQ(phases.steps, GetParam().steps);
}

// 3600 frames are 60 s, or 3000 steps. A rounding error growing in the accumulator would show here
// as a step missing or extra.
INSTANTIATE_TEST_SUITE_P(, CoreTotalStepsTest,
                         ::testing::Values(TotalCase{6, 5}, TotalCase{60, 50}, TotalCase{600, 500},
                                           TotalCase{3600, 3000}),
                         [](const auto& info) { return std::to_string(info.param.frames); });

struct TimeCase {
    const char* name;
    float timeScale;
    // Differs from timeScale in the negative row alone, where -1 must read back as 0.
    float expectedScale;
};

class CoreTimeValuesTest : public CoreTest, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(CoreTimeValuesTest, ComponentsSeeScaledFrameTimeAndFixedStepTime) {
    constexpr float kFrame = 0.05f;
    constexpr int kFrames = 4;
    Probe& a = probe(scene().createObject("Car"), "A");
    engine.time().setTimeScale(GetParam().timeScale);
    const float scale = GetParam().expectedScale;
    EXPECT_FLOAT_EQ(engine.time().timeScale(), scale);

    int updates = 0;
    int steps = 0;
    a.then["update"] = [&](Probe& self) {
        const Time& time = self.time();
        EXPECT_FALSE(time.inPhysicsStep());
        EXPECT_FLOAT_EQ(time.frameSeconds(), kFrame * scale);
        EXPECT_FLOAT_EQ(time.unscaledFrameSeconds(), kFrame);
        // The count holds finished frames: 0 during the first update, 4 once the four ticks are
        // over.
        EXPECT_EQ(time.frameCount(), updates);
        ++updates;
    };
    a.then["step"] = [&](Probe& self) {
        EXPECT_TRUE(self.time().inPhysicsStep());
        // Inside a step the frame time reads as the step length, whatever the time scale.
        EXPECT_FLOAT_EQ(self.time().frameSeconds(), 0.02f);
        EXPECT_FLOAT_EQ(self.time().stepSeconds(), 0.02f);
        ++steps;
    };
    run(kFrames, kFrame);

    const Time& time = engine.time();
    EXPECT_EQ(updates, kFrames);
    EXPECT_EQ(time.frameCount(), kFrames);
    EXPECT_NEAR(time.gameTime(), kFrames * kFrame * scale, 1e-6);
    EXPECT_NEAR(time.levelTime(), kFrames * kFrame * scale, 1e-6);
    EXPECT_NEAR(time.realTime(), kFrames * kFrame, 1e-6);
    // Steps follow game time: 0.02 s of it per step, whatever the frame rate.
    EXPECT_NEAR(steps * 0.02, time.gameTime(), 0.02 + 1e-6);
}

INSTANTIATE_TEST_SUITE_P(, CoreTimeValuesTest,
                         ::testing::Values(TimeCase{"Normal", 1, 1}, TimeCase{"Half", 0.5f, 0.5f},
                                           TimeCase{"Double", 2, 2}, TimeCase{"Paused", 0, 0},
                                           TimeCase{"NegativeCountsAsPaused", -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cr::test
