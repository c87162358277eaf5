// Weak handles read as none once their target is gone: after its destruction at the end of the
// frame, and after the scene it lived in is replaced.
#include <memory>
#include <string>
#include <vector>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

// Takes weak handles to objects and components, removes their targets in different ways and checks
// when the handles turn to none. The targets go by destroying an object, destroying a single
// component, or replacing the whole scene at once or at the end of a frame. Destruction and
// requested scene changes take effect only when a frame is run, so the tests check the handles on
// both sides of that run.
class CoreHandleTest : public CoreTest {};

// Stands for the game's class-wide references to "the one controller of this scene".
class RaceController : public Behaviour {
public:
    // Lives as long as the process and so outlasts the scene and the engine of a single test; the
    // test that uses it clears it before and after.
    static inline Handle<RaceController> Static;
    void onCreate() override { Static = this; }
};

struct DestroyCase {
    const char* name;
    bool destroyCar;  // otherwise only the car's probe
    // What the handles should read after the frame in which the destruction was requested.
    bool carAlive, probeAlive, wheelAlive, wheelProbeAlive;
};

class CoreHandleDestroyTest : public CoreHandleTest,
                              public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(CoreHandleDestroyTest, ReadsNoneOnlyAfterTheEndOfTheFrame) {
    GameObject& car = scene().createObject("Car");
    GameObject& wheel = scene().createObject("Wheel", &car);
    Handle<GameObject> carHandle(&car);
    Handle<Probe> probeHandle(&probe(car, "A"));
    Handle<GameObject> wheelHandle(&wheel);
    Handle<Behaviour> wheelProbeHandle(&probe(wheel, "W"));  // held as its base type

    if (GetParam().destroyCar) {
        scene().destroy(car);
    } else {
        // Destroys the component alone; its object and the child object stay.
        scene().destroy(*probeHandle);
    }
    EXPECT_TRUE(carHandle && probeHandle && wheelHandle && wheelProbeHandle)
        << "everything stays usable until the end of the frame";

    run(1);
    EXPECT_EQ(static_cast<bool>(carHandle), GetParam().carAlive);
    EXPECT_EQ(static_cast<bool>(probeHandle), GetParam().probeAlive);
    EXPECT_EQ(static_cast<bool>(wheelHandle), GetParam().wheelAlive);
    EXPECT_EQ(static_cast<bool>(wheelProbeHandle), GetParam().wheelProbeAlive);
    // The pointer and the bool conversion have to agree, so that either can be used as the check.
    EXPECT_EQ(probeHandle.get() == nullptr, !GetParam().probeAlive);
}

// Destroying the car takes its child wheel and both probes along. Destroying only the car's probe
// leaves the other three handles valid.
INSTANTIATE_TEST_SUITE_P(, CoreHandleDestroyTest,
                         ::testing::Values(DestroyCase{"Object", true, false, false, false, false},
                                           DestroyCase{"Component", false, true, false, true,
                                                       true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreHandleTest, StaysValidThroughTheRestOfTheFrameItIsDestroyedIn) {
    Probe& a = probe(scene().createObject("Driver"), "A");
    GameObject& car = scene().createObject("Car");
    probe(car, "B");
    Handle<GameObject> carHandle(&car);
    bool seenInLate = false;
    // A is older than B, so this runs while B still has its late hook ahead of it in the same
    // frame.
    a.then["update"] = [&](Probe& self) { self.scene().destroy(car); };
    a.then["late"] = [&](Probe&) {
        // Goes through the handle to the component, which shows that the object is still usable
        // and not merely non-null.
        seenInLate = carHandle && carHandle->getComponent<Probe>() != nullptr;
    };
    run(1);
    EXPECT_TRUE(seenInLate);
    EXPECT_FALSE(carHandle);
    EXPECT_EQ(journal.take({"late", "destroyed"}),
              (std::vector<std::string>{"A.late", "B.late", "B.destroyed"}));
}

TEST_F(CoreHandleTest, NewObjectDoesNotReviveAnOldHandle) {
    Handle<GameObject> old(&scene().createObject("Coin"));
    scene().destroy(*old);
    run(1);
    for (int i = 0; i < 8; ++i) {
        scene().createObject("Coin");  // may well reuse the freed memory
    }
    // A handle must tell its target by more than address or name, since a new object may share
    // both with the old one.
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
}

struct SwitchCase {
    const char* name;
    bool immediate;  // setScene now, rather than requestScene at the end of the frame
};

class CoreHandleSwitchTest : public CoreHandleTest,
                             public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(CoreHandleSwitchTest, HandlesIntoTheOldSceneReadNoneAfterItIsReplaced) {
    GameObject& car = scene().createObject("Car");
    GameObject& wheel = scene().createObject("Wheel", &car);
    GameObject& hidden = scene().createObject("Hidden");
    // Hidden before its probe is added, so that probe never gets its created hook, nor a destroyed
    // one. Its handle has to turn to none all the same.
    hidden.setActive(false);
    std::vector<Handle<GameObject>> objects{&car, &wheel, &hidden};
    Handle<Probe> component(&probe(wheel, "W"));
    Handle<Probe> hiddenComponent(&probe(hidden, "H"));

    auto next = std::make_unique<Scene>(engine, "Next");
    // A handle can be taken in a scene that is not live yet and must survive the switch.
    Handle<GameObject> newObject(&next->createObject("Car"));
    if (GetParam().immediate) {
        engine.setScene(std::move(next));
    } else {
        // The builder refers to the local pointer and moves the scene out of it, so it has to run
        // while this function is active; run(1) below sees to that. The explicit move is needed
        // because the pointer is captured by reference and cannot be copied.
        engine.requestScene([&next](Engine&) { return std::move(next); });
        EXPECT_TRUE(component);
        run(1);
    }
    for (const auto& handle : objects) {
        EXPECT_FALSE(handle);
    }
    EXPECT_FALSE(component);
    EXPECT_FALSE(hiddenComponent);
    EXPECT_TRUE(newObject);
    // Both scenes have a \"Car\"; the lookup now has to find the one in the new scene.
    EXPECT_EQ(newObject.get(), scene().find("Car"));
}

INSTANTIATE_TEST_SUITE_P(, CoreHandleSwitchTest,
                         ::testing::Values(SwitchCase{"AtTheEndOfTheFrame", false},
                                           SwitchCase{"Immediately", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreHandleTest, ClassWideStaticReadsNoneOnceItsSceneIsReplaced) {
    RaceController::Static = nullptr;
    auto sceneWithController = [](bool withController) {
        // Captures the flag by value, because the builder runs later, when the outer call has
        // already returned.
        return [withController](Engine& e) {
            auto next = std::make_unique<Scene>(e, withController ? "Level" : "Menu");
            GameObject& root = next->createObject("GameController");
            if (withController) {
                root.addComponent<RaceController>();
            }
            return next;
        };
    };

    engine.requestScene(sceneWithController(true));
    run(1);
    RaceController* first = scene().findObjectOfType<RaceController>();
    // Without this check the comparison below could pass with null on both sides.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(RaceController::Static.get(), first);

    engine.requestScene(sceneWithController(false));
    run(1);
    EXPECT_FALSE(RaceController::Static) << "the menu has no controller; the old one is gone";

    engine.requestScene(sceneWithController(true));
    run(1);
    EXPECT_EQ(RaceController::Static.get(), scene().findObjectOfType<RaceController>());
    // Rules out that the comparison above matched two nulls.
    EXPECT_TRUE(RaceController::Static);
    RaceController::Static = nullptr;
}

}  // namespace
}  // namespace cr::test
