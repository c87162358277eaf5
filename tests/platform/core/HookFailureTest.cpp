// A hook that throws is reported with the object path and the component name; the frame, the
// other components and the failing component's other hooks carry on.
#include <algorithm>
#include <stdexcept>
#include <string>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

// Makes chosen hooks throw and checks both the log line and that the frames go on. A probe first
// writes its journal line and then runs the action stored under the hook's name, so a throwing
// hook still leaves its line and can be counted. This subclass adds no behaviour; it gives the log
// a component name of its own. Actions for the created and enabled hooks have to be stored before
// the component goes live, the others at some point before their hook runs.
class Thrower : public Probe {
public:
    using Probe::Probe;
};

struct FailureCase {
    const char* hook;        // the probe's name for it
    const char* reportedAs;  // the engine's name for it in the log
    int times;               // how often the hook runs in the test
};

class CoreFailingHookTest : public CoreTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CoreFailingHookTest, IsLoggedAndTheLoopGoesOn) {
    GameObject& track = scene().createObject("Track");
    GameObject& gate = scene().createObject("Gate", &track);
    auto& thrower = attach<Thrower>(gate, journal, "T");
    // created and enabled have already run here; they have a test of their own below.
    thrower.then[GetParam().hook] = [](Probe&) { throw std::runtime_error("gate jammed"); };
    probe(scene().createObject("Car"), "B");
    // Clears what the setup logged and noted, so that the counts below cover just the four frames
    // that follow.
    log.clearRecent();
    journal.take();

    EXPECT_NO_THROW(run(3));
    GameObject* failing = scene().find("Track/Gate");
    ASSERT_NE(failing, nullptr);
    // Destruction waits for the end of the next frame, so the thrower gets a fourth full frame
    // before its disabled and destroyed hooks.
    scene().destroy(*failing);
    EXPECT_NO_THROW(run(1));

    // For the step case this gives \"Track/Gate: Thrower failed in physics step: gate jammed\".
    const std::string expected =
        std::string("Track/Gate: Thrower failed in ") + GetParam().reportedAs + ": gate jammed";
    int reported = 0;
    for (const auto& line : log.recent()) {
        if (line.find("failed in") != std::string::npos) {
            EXPECT_NE(line.find(expected), std::string::npos) << line;
            // rfind limited to position 0 tests whether the line starts with the prefix.
            EXPECT_EQ(line.rfind("error: ", 0), 0u) << line;
            ++reported;
        }
    }
    EXPECT_EQ(reported, GetParam().times);

    auto lines = journal.take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "B.update"), 4) << "others keep running";
    // Holds in the late case too, because the line is written before the action throws.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "T.late"), 4)
        << "the failing component keeps its other hooks";
}

// Start fails once and is not tried again. The per-frame hooks fail in each of the 3 + 1 frames,
// and the two final hooks once at the end.
INSTANTIATE_TEST_SUITE_P(, CoreFailingHookTest,
                         ::testing::Values(FailureCase{"start", "start", 1},
                                           FailureCase{"step", "physics step", 4},
                                           FailureCase{"update", "frame update", 4},
                                           FailureCase{"late", "after-frame update", 4},
                                           FailureCase{"gui", "GUI pass", 4},
                                           FailureCase{"disabled", "disabled", 1},
                                           FailureCase{"destroyed", "destroyed", 1}),
                         [](const auto& info) { return std::string(info.param.hook); });

class CoreHookFailureTest : public CoreTest {};

TEST_F(CoreHookFailureTest, FailingCreatedAndEnabledHooksStillLetTheComponentRun) {
    GameObject& gate = scene().createObject("Gate");
    // Keeps the component from going live when it is added, so both hooks fire inside the checked
    // call below.
    gate.setActive(false);
    auto made = std::make_unique<Thrower>(journal, "T");
    made->then["created"] = [](Probe&) { throw std::runtime_error("no power"); };
    // Not a std::exception, so there is no message to report and the log says \"unknown error\".
    made->then["enabled"] = [](Probe&) { throw 42; };
    gate.addComponent(std::move(made), classInfoOf<Thrower>());

    EXPECT_NO_THROW(gate.setActive(true));
    EXPECT_TRUE(log.contains("error: Empty: Gate: Thrower failed in created: no power"));
    EXPECT_TRUE(log.contains("error: Empty: Gate: Thrower failed in enabled: unknown error"));
    run(1);
    EXPECT_EQ(journal.take({"start", "update"}), (std::vector<std::string>{"T.start", "T.update"}));
}

TEST_F(CoreHookFailureTest, FailingTimedCallIsLoggedAndLaterCallsStillRun) {
    GameObject& gate = scene().createObject("Gate");
    auto& thrower = attach<Thrower>(gate, journal, "T");
    thrower.then["Ping"] = [](Probe&) { throw std::runtime_error("bad call"); };
    thrower.invoke("Ping", 0);
    thrower.invoke("Count", 0, 3);
    // Both calls are due in this one frame; the first one throws and the second still has to run.
    EXPECT_NO_THROW(run(1));
    EXPECT_TRUE(log.contains("Gate: Thrower failed in a call by name: bad call"));
    EXPECT_EQ(journal.take({"Ping", "Count"}), (std::vector<std::string>{"T.Ping", "T.Count 3"}));
}

}  // namespace
}  // namespace cr::test
