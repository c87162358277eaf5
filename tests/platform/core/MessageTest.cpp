// Messages by name: every component of the object that has the operation answers; arguments
// are converted where that is safe; a message nobody answers is not an error.
#include <stdexcept>
#include <string>
#include <vector>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;

// A component with no named operations at all.
class Plain : public Behaviour {};

// A type of its own because the error line asserted further down names the component's type. The
// inherited constructors let attach build it with the same journal and label as a Probe.
class Thrower : public Probe {
public:
    using Probe::Probe;
};

class CoreMessageTest : public CoreTest {};

TEST_F(CoreMessageTest, ReachesEveryComponentThatHasTheOperationInOrder) {
    GameObject& car = scene().createObject("Car");
    probe(car, "A");
    // Plain sits between the two probes, so the count must be 2 and not 3: a component without the
    // operation is passed over and does not stop the walk to B. Rival's probe has the operation
    // too, but a message stays with the object it was sent to.
    car.addComponent<Plain>();
    probe(car, "B");
    probe(scene().createObject("Rival"), "R");
    EXPECT_EQ(sendMessage(car, "Ping"), 2);
    EXPECT_EQ(journal.take({"Ping"}), (Lines{"A.Ping", "B.Ping"}));
}

struct ArgumentCase {
    const char* name;
    const char* operation;
    Argument argument;
    bool fits;
    Lines expected;
};

class CoreArgumentTest : public CoreMessageTest,
                         public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(CoreArgumentTest, ByMessageAndByTimedCall) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A");
    journal.take();

    // A refused argument means the operation is not called at all: the count is 0, the journal
    // stays empty and only the log tells of it.
    EXPECT_EQ(sendMessage(car, GetParam().operation, GetParam().argument), GetParam().fits ? 1 : 0);
    EXPECT_EQ(journal.take({"Ping", "Count", "Say"}), GetParam().expected);
    EXPECT_EQ(log.contains("does not take that argument"), !GetParam().fits);

    // The mismatch text from the direct message would still be in the log, so it is cleared before
    // the same argument goes through a timed call.
    log.clearRecent();
    a.invoke(GetParam().operation, 0, GetParam().argument);
    run(1);
    EXPECT_EQ(journal.take({"Ping", "Count", "Say"}), GetParam().expected);
    EXPECT_EQ(log.contains("does not take that argument"), !GetParam().fits);
}

// Ping takes no argument, so the 4 is dropped and the call still runs; 2.0f reaches Count as 2.
// Text is not parsed (even "5" is refused), a number is not turned into text, and a missing
// argument is refused instead of counting as 0.
INSTANTIATE_TEST_SUITE_P(
    , CoreArgumentTest,
    ::testing::Values(ArgumentCase{"NoArgument", "Ping", {}, true, {"A.Ping"}},
                      ArgumentCase{"ArgumentToAnOperationWithoutOne", "Ping", 4, true, {"A.Ping"}},
                      ArgumentCase{"Int", "Count", 5, true, {"A.Count 5"}},
                      ArgumentCase{"FloatToInt", "Count", 2.0f, true, {"A.Count 2"}},
                      ArgumentCase{
                          "Text", "Say", std::string("checkpoint"), true, {"A.Say checkpoint"}},
                      ArgumentCase{"TextToInt", "Count", std::string("5"), false, {}},
                      ArgumentCase{"IntToText", "Say", 3, false, {}},
                      ArgumentCase{"MissingArgument", "Count", {}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreMessageTest, NoReceiverIsNotAnError) {
    GameObject& car = scene().createObject("Car");
    probe(car, "A");
    car.addComponent<Plain>();
    GameObject& empty = scene().createObject("Empty");
    log.clearRecent();
    EXPECT_EQ(sendMessage(car, "Nobody"), 0);
    EXPECT_EQ(sendMessage(empty, "Ping"), 0);
    EXPECT_TRUE(log.recent().empty());
}

TEST_F(CoreMessageTest, InactiveObjectGetsNoMessage) {
    GameObject& car = scene().createObject("Car");
    probe(car, "A");
    car.setActive(false);
    EXPECT_EQ(sendMessage(car, "Ping"), 0);
    EXPECT_EQ(journal.take({"Ping"}), Lines{});
}

TEST_F(CoreMessageTest, ThrowingReceiverIsLoggedAndTheOthersStillAnswer) {
    GameObject& car = scene().createObject("Car");
    auto& thrower = attach<Thrower>(car, journal, "T");
    // T.Ping is expected in the journal although this hook throws, so a probe must note the call
    // before it runs its hook.
    thrower.then["Ping"] = [](Probe&) { throw std::runtime_error("horn broken"); };
    probe(car, "B");
    log.clearRecent();
    sendMessage(car, "Ping");
    EXPECT_EQ(journal.take({"Ping"}), (Lines{"T.Ping", "B.Ping"}));
    EXPECT_TRUE(log.contains("error: Empty: Car: Thrower failed in a call by name: horn broken"));
    EXPECT_FALSE(log.contains("does not take that argument"))
        << "a failure inside the operation is not an argument mismatch";
}

TEST_F(CoreMessageTest, ReceiverThatDestroysItsObjectStillLetsTheOthersAnswer) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A");
    // Asked for in the middle of the message: if the object went away at once, B would be gone
    // before its turn and the count would be 1.
    a.then["Ping"] = [](Probe& self) { self.scene().destroy(self.gameObject()); };
    probe(car, "B");
    EXPECT_EQ(sendMessage(car, "Ping"), 2) << "destruction waits for the end of the frame";
    run(1);
    EXPECT_EQ(scene().find("Car"), nullptr);
}

}  // namespace
}  // namespace cr::test
