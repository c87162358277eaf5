// The order of component hooks from creation to destruction, and how activation and the enabled
// flag gate them.
#include <string>
#include <vector>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;

// Adds probes to objects, changes flags, destroys and runs frames, then compares the hooks noted
// in the journal with the exact expected list. Created and enabled run at once when a component
// goes live, start waits for the beginning of the next frame, and disabled and destroyed come at
// the end of the frame in which destruction was asked for. The tests take the journal between
// actions, which separates what a call does immediately from what it leaves to the next frame.
class CoreLifecycleTest : public CoreTest {};

TEST_F(CoreLifecycleTest, HooksRunInOrderFromCreationToDestruction) {
    GameObject& car = scene().createObject("Car");
    probe(car, "A");
    // No frame has run yet: in a live scene, adding to an active object calls these two hooks
    // directly.
    EXPECT_EQ(journal.take(), (Lines{"A.created", "A.enabled"}));

    run(1);
    EXPECT_EQ(journal.take(), (Lines{"A.start", "A.step", "A.update", "A.late", "A.gui"}));
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"A.step", "A.update", "A.late", "A.gui"}));

    scene().destroy(car);
    // Destroying only marks the object. The next frame still gives it a full set of hooks before
    // the last two.
    EXPECT_EQ(journal.take(), Lines{});
    run(1);
    EXPECT_EQ(journal.take(),
              (Lines{"A.step", "A.update", "A.late", "A.gui", "A.disabled", "A.destroyed"}));
    run(2);
    EXPECT_EQ(journal.take(), Lines{});
}

TEST_F(CoreLifecycleTest, SceneGoingLiveCreatesParentsBeforeChildrenInListOrder) {
    auto level = std::make_unique<Scene>(engine, "Level");
    GameObject& car = level->createObject("Car");
    GameObject& wheel = level->createObject("Wheel", &car);
    GameObject& flag = level->createObject("Flag");
    // The probes are added in a different order from the one expected below. Going live follows
    // the object tree, so the car's two come first although the wheel's was added before them.
    probe(wheel, "W");
    probe(car, "C1");
    probe(car, "C2");
    probe(flag, "F");
    EXPECT_EQ(journal.take(), Lines{}) << "a scene that is not live runs no hooks";

    engine.setScene(std::move(level));
    EXPECT_EQ(journal.take(), (Lines{"C1.created", "C1.enabled", "C2.created", "C2.enabled",
                                     "W.created", "W.enabled", "F.created", "F.enabled"}));
    run(1);
    EXPECT_EQ(journal.take({"start"}), (Lines{"C1.start", "C2.start", "W.start", "F.start"}))
        << "starts follow the order the components went live";
}

struct InactiveCase {
    const char* name;
    bool hideParent;  // otherwise the object itself is inactive
};

class CoreInactiveObjectTest : public CoreLifecycleTest,
                               public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(CoreInactiveObjectTest, GetsNoHooksUntilActivated) {
    GameObject& parent = scene().createObject("Parent");
    GameObject& object = scene().createObject("Object", &parent);
    // The flag is switched on one of the two objects while the probe sits on the child in both
    // cases; a hidden parent has to count like a hidden object.
    GameObject& hidden = GetParam().hideParent ? parent : object;
    hidden.setActive(false);
    probe(object, "A");
    run(3);
    EXPECT_EQ(journal.take(), Lines{});
    EXPECT_FALSE(object.activeInHierarchy());

    hidden.setActive(true);
    // Even the created hook was held back until now. It runs inside setActive, without waiting for
    // a frame.
    EXPECT_EQ(journal.take(), (Lines{"A.created", "A.enabled"}));
    run(1);
    EXPECT_EQ(journal.take(), (Lines{"A.start", "A.step", "A.update", "A.late", "A.gui"}));
}

INSTANTIATE_TEST_SUITE_P(, CoreInactiveObjectTest,
                         ::testing::Values(InactiveCase{"ObjectItself", false},
                                           InactiveCase{"ItsParent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A script of what happens, one word per action: "on"/"off" set the component's enabled flag,
// "show"/"hide" set its object's active flag, "tick" runs a frame.
struct ToggleCase {
    const char* name;
    bool startsEnabled;
    std::vector<std::string> script;
    Lines expected;  // created, enabled, start, update and disabled lines
};

class CoreToggleTest : public CoreLifecycleTest,
                       public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(CoreToggleTest, EnabledAndActiveFlagsGateTheHooks) {
    GameObject& object = scene().createObject("Object");
    Probe& a = probe(object, "A", GetParam().startsEnabled);
    for (const std::string& action : GetParam().script) {
        if (action == "on" || action == "off") {
            a.setEnabled(action == "on");
        } else if (action == "show" || action == "hide") {
            object.setActive(action == "show");
        } else {
            // Every word other than the four above runs a frame, not just \"tick\".
            run(1);
        }
    }
    // The step, late and gui lines are left out to keep the expected lists short.
    EXPECT_EQ(journal.take({"created", "enabled", "start", "update", "disabled"}),
              GetParam().expected);
}

// Start runs once, however often the flags change. A component added disabled is created at once,
// but enabled waits for the flag. While the object is hidden, flag changes write nothing: after
// \"hide\", the script \"off\", \"on\", \"show\" gives a single A.enabled on show. Setting a flag
// to the value it already has is silent, so \"off\", \"off\" gives one A.disabled. A component
// that is switched off stays quiet through hide and show, since it was not running before either.
INSTANTIATE_TEST_SUITE_P(
    , CoreToggleTest,
    ::testing::Values(ToggleCase{"OffThenOnAfterStart",
                                 true,
                                 {"tick", "off", "tick", "on", "tick"},
                                 {"A.created", "A.enabled", "A.start", "A.update", "A.disabled",
                                  "A.enabled", "A.update"}},
                      ToggleCase{"RepeatedFlagsNotifyOnce",
                                 true,
                                 {"off", "off", "on", "on", "tick"},
                                 {"A.created", "A.enabled", "A.disabled", "A.enabled", "A.start",
                                  "A.update"}},
                      ToggleCase{"AddedDisabledIsCreatedButWaitsToStart",
                                 false,
                                 {"tick", "tick", "on", "tick"},
                                 {"A.created", "A.enabled", "A.start", "A.update"}},
                      ToggleCase{"OffAndOnBeforeTheFirstFrameStartsOnce",
                                 true,
                                 {"off", "on", "off", "on", "tick", "tick"},
                                 {"A.created", "A.enabled", "A.disabled", "A.enabled", "A.disabled",
                                  "A.enabled", "A.start", "A.update", "A.update"}},
                      ToggleCase{"HideAndShowStartsOnce",
                                 true,
                                 {"tick", "hide", "tick", "show", "tick"},
                                 {"A.created", "A.enabled", "A.start", "A.update", "A.disabled",
                                  "A.enabled", "A.update"}},
                      ToggleCase{"DisabledComponentStaysQuietThroughHideAndShow",
                                 true,
                                 {"tick", "off", "hide", "show", "tick"},
                                 {"A.created", "A.enabled", "A.start", "A.update", "A.disabled"}},
                      ToggleCase{"FlagsChangedWhileHiddenApplyOnShow",
                                 true,
                                 {"tick", "hide", "off", "on", "tick", "show", "tick"},
                                 {"A.created", "A.enabled", "A.start", "A.update", "A.disabled",
                                  "A.enabled", "A.update"}},
                      ToggleCase{"AddedDisabledThenEnabledWhileHidden",
                                 false,
                                 {"hide", "on", "tick", "show", "tick"},
                                 {"A.created", "A.enabled", "A.start", "A.update"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreLifecycleTest, EnabledFlagIsReadBack) {
    GameObject& object = scene().createObject("Object");
    Probe& a = probe(object, "A");
    EXPECT_TRUE(a.isActiveAndEnabled());
    a.setEnabled(false);
    EXPECT_FALSE(a.enabled());
    EXPECT_FALSE(a.isActiveAndEnabled());
    a.setEnabled(true);
    object.setActive(false);
    // enabled() reads the component's own flag and ignores the hidden object; isActiveAndEnabled()
    // needs both to be on.
    EXPECT_TRUE(a.enabled());
    EXPECT_FALSE(a.isActiveAndEnabled());
}

// Where the new component is added during the first frame, and the lines of that frame.
struct AddedCase {
    const char* hook;
    // The place of B.created in the list shows the hook that added it.
    Lines firstFrame;
};

class CoreAddedDuringFrameTest : public CoreLifecycleTest,
                                 public ::testing::WithParamInterface<AddedCase> {};

TEST_P(CoreAddedDuringFrameTest, StartsInTheNextFrame) {
    GameObject& spawner = scene().createObject("Spawner");
    Probe& a = probe(spawner, "A");
    // The hook runs every frame. The flag kept inside the lambda, which is why it is mutable,
    // limits it to a single spawn.
    a.then[GetParam().hook] = [this, done = false](Probe&) mutable {
        if (!done) {
            done = true;
            probe(scene().createObject("Spawned"), "B");
        }
    };
    journal.take();

    run(1);
    EXPECT_EQ(journal.take(), GetParam().firstFrame);
    run(1);
    // The result is the same for every case: B's start comes before all steps of the second frame,
    // no matter which phase of the first one added it.
    EXPECT_EQ(journal.take(), (Lines{"B.start", "A.step", "B.step", "A.update", "B.update",
                                     "A.late", "B.late", "A.gui", "B.gui"}));
}

// In the step case the update, late and gui phases are still to come when B is added, yet none of
// them reaches it, because it has not started.
INSTANTIATE_TEST_SUITE_P(
    , CoreAddedDuringFrameTest,
    ::testing::Values(
        AddedCase{"step",
                  {"A.start", "A.step", "B.created", "B.enabled", "A.update", "A.late", "A.gui"}},
        AddedCase{"update",
                  {"A.start", "A.step", "A.update", "B.created", "B.enabled", "A.late", "A.gui"}},
        AddedCase{"late",
                  {"A.start", "A.step", "A.update", "A.late", "B.created", "B.enabled", "A.gui"}}),
    [](const auto& info) { return std::string(info.param.hook); });

TEST_F(CoreLifecycleTest, ComponentAddedToItsOwnObjectDuringUpdateStartsNextFrame) {
    GameObject& object = scene().createObject("Object");
    Probe& a = probe(object, "A");
    a.then["update"] = [this, done = false](Probe& self) mutable {
        if (!done) {
            done = true;
            // Adds to the object whose component is being updated at that moment, so the new entry
            // must not disturb the running walk or join it.
            probe(self.gameObject(), "B");
        }
    };
    run(1);
    EXPECT_EQ(journal.take({"start", "update", "late"}), (Lines{"A.start", "A.update", "A.late"}));
    run(1);
    EXPECT_EQ(journal.take({"start", "update", "late"}),
              (Lines{"B.start", "A.update", "B.update", "A.late", "B.late"}));
}

TEST_F(CoreLifecycleTest, DestroyDisablesTheWholeTreeBeforeDestroyingChildrenFirst) {
    GameObject& car = scene().createObject("Car");
    GameObject& wheel = scene().createObject("Wheel", &car);
    GameObject& hub = scene().createObject("Hub", &wheel);
    probe(car, "Car");
    probe(wheel, "Wheel");
    probe(hub, "Hub");
    run(1);
    journal.take();

    scene().destroy(car);
    run(1);
    // Two passes over the tree: disabled goes from the parent down, then destroyed from the
    // deepest child up. A destroyed hook therefore runs when the whole tree is already disabled
    // and its own parent still exists.
    EXPECT_EQ(journal.take({"disabled", "destroyed"}),
              (Lines{"Car.disabled", "Wheel.disabled", "Hub.disabled", "Hub.destroyed",
                     "Wheel.destroyed", "Car.destroyed"}));
    // The children are gone too, although only the car was named.
    EXPECT_EQ(scene().objectCount(), 0u);
}

struct DestroyHooksCase {
    const char* name;
    bool enabled;
    bool objectActive;
    Lines expected;
};

class CoreDestroyHooksTest : public CoreLifecycleTest,
                             public ::testing::WithParamInterface<DestroyHooksCase> {};

TEST_P(CoreDestroyHooksTest, OnlyCreatedComponentsHearOfIt) {
    GameObject& object = scene().createObject("Object");
    // Set before the probe is added, so in the inactive case the probe never goes live.
    object.setActive(GetParam().objectActive);
    probe(object, "A", GetParam().enabled);
    run(1);
    journal.take();
    scene().destroy(object);
    run(1);
    EXPECT_EQ(journal.take({"start", "disabled", "destroyed"}), GetParam().expected);
}

// A component that is already disabled is not told so again and only hears destroyed. One that was
// never created hears nothing at all, which keeps created and destroyed in pairs.
INSTANTIATE_TEST_SUITE_P(
    , CoreDestroyHooksTest,
    ::testing::Values(DestroyHooksCase{"Running", true, true, {"A.disabled", "A.destroyed"}},
                      DestroyHooksCase{"DisabledComponent", false, true, {"A.destroyed"}},
                      DestroyHooksCase{"NeverCreated", true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreLifecycleTest, DestroyedInTheFrameItWasAddedNeverStarts) {
    Probe& spawner = probe(scene().createObject("Spawner"), "A");
    spawner.then["update"] = [this, done = false](Probe&) mutable {
        if (!done) {
            done = true;
            GameObject& shortLived = scene().createObject("ShortLived");
            probe(shortLived, "B");
            // Asked for in the same update that added the probe. B is created and enabled at once,
            // then disabled and destroyed when this frame ends, before the next frame could start
            // it.
            scene().destroy(shortLived);
        }
    };
    // The two extra frames would show a start that came late.
    run(3);
    EXPECT_EQ(journal.take({"created", "enabled", "start", "disabled", "destroyed"}),
              (Lines{"A.created", "A.enabled", "A.start", "B.created", "B.enabled", "B.disabled",
                     "B.destroyed"}));
}

TEST_F(CoreLifecycleTest, ShutdownRunsQuitHooksThenUnloadsOnce) {
    GameObject& object = scene().createObject("Object");
    probe(object, "A");
    GameObject& hidden = scene().createObject("Hidden");
    // Hidden before its probe is added, so H is never created and must get neither quit nor
    // destroyed at shutdown.
    hidden.setActive(false);
    probe(hidden, "H");
    run(1);
    journal.take();

    engine.shutdown();
    EXPECT_EQ(journal.take(), (Lines{"A.quit", "A.disabled", "A.destroyed"}));
    // A second shutdown finds nothing left to unload and must not repeat the hooks.
    engine.shutdown();
    EXPECT_EQ(journal.take(), Lines{});
}

}  // namespace
}  // namespace cr::test
