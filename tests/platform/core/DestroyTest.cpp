// Deferred destruction: at the end of the frame, or after a delay in game time; children go
// with their parents; a single component can go on its own.
#include <string>
#include <vector>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;

// Asks for a destroy, runs whole ticks, then checks which handles, look-ups and journal lines are
// left. destroy() leaves its target in place until the end of a tick, so a check made before run()
// would still find it. unload() differs: it ends the whole scene within the call. Probes write
// their hooks into the fixture's journal, and take() empties it, so a check covers what happened
// since the last take.
constexpr float kFrame = 0.25f;  // exact in binary

class CoreDestroyTest : public CoreTest {};

struct DelayCase {
    const char* name;
    bool component;  // destroy the probe rather than its object
    float delay;
    float timeScale;
    int goneAfterFrame;  // 0: still there after 8 frames
};

class CoreDelayedDestroyTest : public CoreDestroyTest,
                               public ::testing::WithParamInterface<DelayCase> {};

TEST_P(CoreDelayedDestroyTest, HappensAtTheEndOfTheFrameItFallsDueIn) {
    GameObject& coin = scene().createObject("Coin");
    Probe& a = probe(coin, "A");
    Handle<GameObject> object(&coin);
    Handle<Probe> component(&a);
    engine.time().setTimeScale(GetParam().timeScale);
    if (GetParam().component) {
        scene().destroy(a, GetParam().delay);
    } else {
        scene().destroy(coin, GetParam().delay);
    }
    // 0 doubles as the result for a target that outlives the loop, as the paused row expects.
    int goneAfter = 0;
    for (int frame = 1; frame <= 8 && goneAfter == 0; ++frame) {
        run(1, kFrame);
        // The probe's handle serves both kinds of row, because a component goes with its object.
        if (!component) {
            goneAfter = frame;
        }
    }
    EXPECT_EQ(goneAfter, GetParam().goneAfterFrame);
    // The object survives when just its component was destroyed, or when paused game time never
    // reaches the delay.
    EXPECT_EQ(static_cast<bool>(object), GetParam().component || GetParam().goneAfterFrame == 0);
}

// With frames of 0.25 s, a delay of 0.5 falls due in frame 2, and 0.6 in frame 3, when 0.75 s have
// passed. At half speed a frame adds 0.125 s of game time, so 0.5 takes four frames; at scale 0
// nothing is added. The lambda makes the row's name part of the test's name, so names must be
// unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(, CoreDelayedDestroyTest,
                         ::testing::Values(DelayCase{"NoDelay", false, 0, 1, 1},
                                           DelayCase{"DelayOnAFrame", false, 0.5f, 1, 2},
                                           DelayCase{"DelayBetweenFrames", false, 0.6f, 1, 3},
                                           DelayCase{"HalfSpeed", false, 0.5f, 0.5f, 4},
                                           DelayCase{"Paused", false, 0.5f, 0, 0},
                                           DelayCase{"ComponentNoDelay", true, 0, 1, 1},
                                           DelayCase{"ComponentDelayed", true, 1.0f, 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreDestroyTest, DelayedDestroyOfSomethingAlreadyGoneIsHarmless) {
    GameObject& coin = scene().createObject("Coin");
    scene().destroy(coin, 0.5f);
    // The undelayed request takes effect at the end of frame 1. The older one falls due during the
    // four frames run below and must find its target gone without a throw or a log line.
    scene().destroy(coin);
    run(1, kFrame);
    EXPECT_EQ(scene().objectCount(), 0u);
    EXPECT_NO_THROW(run(4, kFrame));
    EXPECT_TRUE(log.recent().empty());
}

TEST_F(CoreDestroyTest, ChildrenGoWithTheirParentAndTheRestStays) {
    GameObject& track = scene().createObject("Track");
    GameObject& gate = scene().createObject("Gate", &track);
    GameObject& light = scene().createObject("Light", &gate);
    GameObject& flag = scene().createObject("Flag", &track);
    Handle<GameObject> lightHandle(&light);
    probe(light, "L");
    scene().destroy(gate);
    run(1);
    EXPECT_FALSE(lightHandle);
    EXPECT_EQ(scene().objectCount(), 2u);
    // Flag moves up from index 1 to 0 once Gate is gone.
    ASSERT_EQ(track.childCount(), 1);
    EXPECT_EQ(track.child(0), &flag);
    EXPECT_EQ(scene().find("Track/Gate"), nullptr);
    EXPECT_EQ(journal.take({"destroyed"}), Lines{"L.destroyed"});
}

// Unload ends the roots in their order, children before their parent, and each destroyed hook
// still finds the roots and siblings that have not gone yet.
TEST_F(CoreDestroyTest, UnloadEndsRootsInOrderAndEachHookSeesWhatIsLeft) {
    GameObject& a = scene().createObject("A");
    GameObject& x = scene().createObject("X", &a);
    GameObject& y = scene().createObject("Y", &a);
    GameObject& b = scene().createObject("B");
    GameObject& c = scene().createObject("C");
    auto names = [](const std::vector<GameObject*>& list) {
        std::string text;
        for (const GameObject* o : list) {
            text += " " + o->name();
        }
        return text;
    };
    for (GameObject* o : {&a, &x, &y, &b, &c}) {
        // o is captured by value because the loop variable changes; the captured references stay
        // good since the hooks run during unload(), inside this test. A root has no parent, so its
        // siblings are the scene's roots.
        probe(*o, o->name()).then["destroyed"] = [&, o](Probe& p) {
            p.note("sees roots" + names(scene().roots()) + ", siblings" +
                   names(o->parent() != nullptr ? o->parent()->children() : scene().roots()));
        };
    }
    run(1);
    journal.take();
    scene().unload();
    // An object stays in its lists during its own hook and leaves before the next one's: X sees X
    // and Y, then Y sees itself alone. A still stands among the roots while its children end.
    EXPECT_EQ(journal.take({"sees"}),
              (Lines{"X.sees roots A B C, siblings X Y", "Y.sees roots A B C, siblings Y",
                     "A.sees roots A B C, siblings A B C", "B.sees roots B C, siblings B C",
                     "C.sees roots C, siblings C"}));
    EXPECT_TRUE(scene().roots().empty());
    EXPECT_EQ(scene().objectCount(), 0u);
}

// The first roots going, then a new one and one from the middle: every look-up sees the roots
// that are left, in their order.
TEST_F(CoreDestroyTest, RootsGoingFromTheFrontAndTheMiddleLeaveTheRestInOrder) {
    GameObject& a = scene().createObject("A");
    GameObject& b = scene().createObject("B");
    GameObject& c = scene().createObject("C");
    GameObject& d = scene().createObject("D");
    run(1);
    scene().destroy(a);
    scene().destroy(b);
    run(1);
    GameObject& e = scene().createObject("E");
    EXPECT_EQ(scene().roots(), (std::vector<GameObject*>{&c, &d, &e}));
    // Counted among the roots that are left, C, D and E, not the five made so far.
    EXPECT_EQ(e.siblingIndex(), 2);
    EXPECT_EQ(scene().find("A"), nullptr);
    EXPECT_EQ(scene().find("C"), &c);
    scene().destroy(d);
    run(1);
    EXPECT_EQ(scene().roots(), (std::vector<GameObject*>{&c, &e}));
    EXPECT_EQ(scene().find("E"), &e);
    scene().unload();
    EXPECT_TRUE(scene().roots().empty());
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(CoreDestroyTest, DestroyingOneComponentLeavesTheObjectAndTheOthers) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A");
    Probe& b = probe(car, "B");
    run(1);
    journal.take();

    scene().destroy(a);
    scene().destroy(a);
    run(1);
    // A still gets its update in the frame of the request, since the destroy waits for the end of
    // that frame.
    EXPECT_EQ(journal.take({"update", "disabled", "destroyed"}),
              (Lines{"A.update", "B.update", "A.disabled", "A.destroyed"}))
        << "hooks run once however often the destroy is asked for";
    EXPECT_EQ(car.components().size(), 1u);
    EXPECT_EQ(car.getComponent<Probe>(), &b);
    EXPECT_EQ(scene().findObjectsOfType<Probe>(), std::vector<Probe*>{&b});
    run(1);
    EXPECT_EQ(journal.take({"update"}), Lines{"B.update"});
}

TEST_F(CoreDestroyTest, DestroyAskedForByADestroyedHookHappensInTheSamePass) {
    GameObject& car = scene().createObject("Car");
    GameObject& trailer = scene().createObject("Trailer");
    Probe& a = probe(car, "A");
    probe(trailer, "T");
    // This request arrives while the end-of-frame pass is already running. One tick must show both
    // lines, so the pass has to take up requests added along the way.
    a.then["destroyed"] = [&trailer](Probe& self) { self.scene().destroy(trailer); };
    scene().destroy(car);
    run(1);
    EXPECT_EQ(journal.take({"destroyed"}), (Lines{"A.destroyed", "T.destroyed"}));
    EXPECT_EQ(scene().objectCount(), 0u);
}

TEST_F(CoreDestroyTest, ObjectDestroyedTogetherWithItsComponentEndsOnce) {
    GameObject& car = scene().createObject("Car");
    Probe& a = probe(car, "A");
    // Both requests reach the same probe, once directly and once through its object.
    scene().destroy(a);
    scene().destroy(car);
    run(1);
    EXPECT_EQ(journal.take({"disabled", "destroyed"}), (Lines{"A.disabled", "A.destroyed"}));
    EXPECT_EQ(scene().objectCount(), 0u);
}

}  // namespace
}  // namespace cr::test
