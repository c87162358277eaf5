// Copying an object from a template: the whole hierarchy, its components and their declared
// fields; references into the template point at the copies, references out of it stay.
#include <memory>
#include <string>
#include <vector>

#include "CoreTestKit.h"
#include "platform/core/FieldCodec.h"

namespace cr::test {
namespace {

using Lines = std::vector<std::string>;

// Builds a small car hierarchy in a live scene, instantiates it and compares the copy with the
// template field by field. Part carries plain values and handles, and the fixture wires those
// handles both inside and outside the template, so one copy shows which references move. The
// fixture's probe writes hooks into the shared journal, which has to be emptied before a copy
// whose hooks are to be read. Later tests vary active flags, target parent and position, or
// destroy the template and look at what the copy still holds.
class Part : public Behaviour {
public:
    int number = 0;
    // The defaults differ from what the fixture sets (0 against 7, 1 against 0.5), so a copy that
    // was merely default-constructed cannot pass for a copied one.
    float grip = 1;
    std::string label;
    Handle<GameObject> target;
    Handle<Part> partner;
    std::vector<Handle<GameObject>> route;
    // Left out of describe, and overwritten in onCreate, so on a copy it holds what the copy's own
    // target was when that hook ran.
    GameObject* targetSeenOnCreate = nullptr;

    void onCreate() override { targetSeenOnCreate = target.get(); }

    // The handles are declared in all three shapes the tests follow: to an object, to a component
    // and to a list of objects. A handle added to Part needs a line here as well if the tests are
    // to treat it as a declared field.
    static void describe(Describe<Part>& d) {
        d.field("number", &Part::number)
            .field("grip", &Part::grip)
            .field("label", &Part::label)
            .field("target", &Part::target)
            .field("partner", &Part::partner)
            .field("route", &Part::route);
    }
};

// Owns something that cannot be shared, so it has no copy.
class Engraving : public Behaviour {
public:
    std::unique_ptr<int> serial = std::make_unique<int>(7);
};

// Compares within a tolerance because world positions worked out through a rotated and scaled
// parent pick up rounding.
bool near(Vec3 a, Vec3 b) {
    return distance(a, b) < 1e-4f;
}

// The references are initialised in declaration order, and wheel needs car, hub needs wheel, and
// the parts need their objects. Reordering the members below would use a reference before it is
// bound.
class CoreCopyTest : public CoreTest {
protected:
    // Car (Part, Probe) / Wheel (Part) / Hub, next to a World object outside the template.
    CoreCopyTest()
        : world(scene().createObject("World")),
          car(scene().createObject("Car")),
          wheel(scene().createObject("Wheel", &car)),
          hub(scene().createObject("Hub", &wheel)),
          carPart(car.addComponent<Part>()),
          wheelPart(wheel.addComponent<Part>()) {
        car.setTag("Player");
        car.transform().setLocalPosition({1, 2, 3});
        car.transform().setLocalEulerAngles({0, 90, 0});
        car.transform().setLocalScale({2, 2, 2});
        wheel.transform().setLocalPosition({1, 0, 0});
        carPart.number = 7;
        carPart.grip = 0.5f;
        carPart.label = "body";
        // Car and wheel refer to each other's object or part, so whichever is copied first has a
        // reference to something whose copy comes later. World gives both parts a reference that
        // leaves the template.
        carPart.target = &wheel;
        carPart.partner = &wheelPart;
        carPart.route = {&wheel, &world, &car, &hub};
        wheelPart.number = 3;
        wheelPart.target = &world;
        wheelPart.partner = &carPart;
        probe(car, "A");
        // Throws away the hooks the template's own probe has noted so far, so that what a test
        // reads next comes from the copy.
        journal.take();
    }

    GameObject& world;
    GameObject& car;
    GameObject& wheel;
    GameObject& hub;
    Part& carPart;
    Part& wheelPart;
};

// The asserts come before each dereference: a missing child or component ends the test instead of
// crashing it.
TEST_F(CoreCopyTest, CopiesTheHierarchyWithItsComponentsAndFields) {
    GameObject& copy = scene().instantiate(car);
    ASSERT_NE(&copy, &car);
    EXPECT_EQ(copy.name(), "Car");
    EXPECT_EQ(copy.tag(), "Player");
    EXPECT_EQ(copy.parent(), nullptr);
    ASSERT_EQ(copy.childCount(), 1);
    GameObject& copyWheel = *copy.child(0);
    EXPECT_NE(&copyWheel, &wheel);
    EXPECT_EQ(copyWheel.name(), "Wheel");
    GameObject* copyHub = copyWheel.findChild("Hub");
    ASSERT_NE(copyHub, nullptr);
    EXPECT_NE(copyHub, &hub);
    // Four objects from the fixture plus the three copies of Car, Wheel and Hub; World is referred
    // to but not copied.
    EXPECT_EQ(scene().objectCount(), 7u);

    EXPECT_EQ(copy.transform().localPosition(), car.transform().localPosition());
    EXPECT_EQ(copy.transform().localScale(), car.transform().localScale());
    EXPECT_EQ(copyWheel.transform().localPosition(), (Vec3{1, 0, 0}));

    auto* part = copy.getComponent<Part>();
    auto* copyWheelPart = copyWheel.getComponent<Part>();
    ASSERT_NE(part, nullptr);
    ASSERT_NE(copyWheelPart, nullptr);
    EXPECT_NE(part, &carPart);
    EXPECT_EQ(part->number, 7);
    EXPECT_FLOAT_EQ(part->grip, 0.5f);
    EXPECT_EQ(part->label, "body");
    EXPECT_EQ(copyWheelPart->number, 3);
    ASSERT_NE(copy.getComponent<Probe>(), nullptr);
    // Probe describes operations but no fields, so the label arriving here shows that members
    // outside describe are copied too.
    EXPECT_EQ(copy.getComponent<Probe>()->label, "A");
}

TEST_F(CoreCopyTest, ReferencesInsideTheTemplatePointAtCopiesAndOutsideStay) {
    GameObject& copy = scene().instantiate(car);
    GameObject& copyWheel = *copy.child(0);
    GameObject& copyHub = *copyWheel.child(0);
    auto& part = *copy.getComponent<Part>();
    auto& copyWheelPart = *copyWheel.getComponent<Part>();

    EXPECT_EQ(part.target.get(), &copyWheel);
    EXPECT_EQ(part.partner.get(), &copyWheelPart);
    std::vector<GameObject*> route;
    for (const auto& stop : part.route) {
        route.push_back(stop.get());
    }
    // The order of the list is kept while its entries are redirected one by one: wheel, world,
    // car, hub becomes copied wheel, the same world, copied car, copied hub.
    EXPECT_EQ(route, (std::vector<GameObject*>{&copyWheel, &world, &copy, &copyHub}));
    EXPECT_EQ(copyWheelPart.target.get(), &world);
    EXPECT_EQ(copyWheelPart.partner.get(), &part);

    // Redirecting must write to the copy alone. If it touched the template, a second copy would
    // point into the first.
    EXPECT_EQ(carPart.target.get(), &wheel) << "the template is left as it was";
    EXPECT_EQ(carPart.route[2].get(), &car);
    EXPECT_EQ(wheelPart.partner.get(), &carPart);
}

TEST_F(CoreCopyTest, CopiesGoLiveWithTheirReferencesAlreadyPointingAtCopies) {
    GameObject& copy = scene().instantiate(car);
    EXPECT_EQ(journal.take(), (Lines{"A.created", "A.enabled"}));
    // Had onCreate run before the references were redirected, this would hold the template's
    // wheel.
    EXPECT_EQ(copy.getComponent<Part>()->targetSeenOnCreate, copy.child(0));
    // Renaming the copied probe tells the two apart in the journal. Neither has started yet, so
    // the next frame notes a start for both, template first.
    copy.getComponent<Probe>()->label = "Copy";
    run(1);
    EXPECT_EQ(journal.take({"start"}), (Lines{"A.start", "Copy.start"}));
}

// Each flag is the negative of what the test sets, so a row of false values is the ordinary
// visible, enabled car.
struct ActiveCase {
    const char* name;
    bool hideTemplate;
    bool hideWheel;
    bool disablePart;
};

class CoreCopyActiveTest : public CoreCopyTest, public ::testing::WithParamInterface<ActiveCase> {};

TEST_P(CoreCopyActiveTest, CopyKeepsActiveAndEnabledFlags) {
    car.setActive(!GetParam().hideTemplate);
    wheel.setActive(!GetParam().hideWheel);
    wheelPart.setEnabled(!GetParam().disablePart);
    // Hiding the car makes its probe note hooks of its own; they are dropped so that the lines
    // read below belong to the copy.
    journal.take();

    GameObject& copy = scene().instantiate(car);
    GameObject& copyWheel = *copy.child(0);
    EXPECT_EQ(copy.activeSelf(), !GetParam().hideTemplate);
    EXPECT_EQ(copyWheel.activeSelf(), !GetParam().hideWheel);
    // With a hidden template the wheel's own flag stays true, yet it is inactive in the hierarchy
    // because its parent is off.
    EXPECT_EQ(copyWheel.activeInHierarchy(), !GetParam().hideTemplate && !GetParam().hideWheel);
    EXPECT_EQ(copyWheel.getComponent<Part>()->enabled(), !GetParam().disablePart);
    // The probe sits on the car, so hiding the wheel or disabling its part changes nothing here. A
    // copy that starts hidden gets no created hook yet.
    EXPECT_EQ(journal.take(),
              GetParam().hideTemplate ? Lines{} : (Lines{"A.created", "A.enabled"}));

    // Switching both objects on leaves the component's enabled flag alone, so a part copied as
    // disabled stays out of action.
    copy.setActive(true);
    copyWheel.setActive(true);
    EXPECT_TRUE(copy.getComponent<Probe>()->isActiveAndEnabled());
    EXPECT_EQ(copyWheel.getComponent<Part>()->isActiveAndEnabled(), !GetParam().disablePart);
}

INSTANTIATE_TEST_SUITE_P(, CoreCopyActiveTest,
                         ::testing::Values(ActiveCase{"AllActive", false, false, false},
                                           ActiveCase{"HiddenTemplate", true, false, false},
                                           ActiveCase{"HiddenChild", false, true, false},
                                           ActiveCase{"DisabledComponent", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreCopyTest, PlacesTheCopyWhereAsked) {
    GameObject& placed = scene().instantiate(car, Vec3{10, 0, 5}, Quat::euler(0, 180, 0));
    EXPECT_EQ(placed.transform().position(), (Vec3{10, 0, 5}));
    EXPECT_LT(angleBetween(placed.transform().rotation(), Quat::euler(0, 180, 0)), 0.01f);

    GameObject& garage = scene().createObject("Garage");
    garage.transform().setPosition({-5, 0, 0});
    // The car stands at (1, 2, 3) and the garage is moved to (-5, 0, 0), so keeping the world
    // position means a local position of (6, 2, 3) under the garage.
    GameObject& parked = scene().instantiate(car, &garage);
    EXPECT_EQ(parked.parent(), &garage);
    EXPECT_EQ(garage.childCount(), 1);
    Vec3 offset = parked.transform().position() - car.transform().position();
    EXPECT_LT(offset.length(), 1e-4f) << "a copy under a parent keeps the template's world pose";
}

// Where inside the template the copy is placed.
struct InsideCase {
    const char* name;
    const char* path;  // below the template; empty for the template itself
};

class CoreCopyInsideTest : public CoreCopyTest, public ::testing::WithParamInterface<InsideCase> {};

TEST_P(CoreCopyInsideTest, CopyPlacedInsideItsOwnTemplateCopiesTheTemplateOnce) {
    GameObject* parent = *GetParam().path ? car.findChild(GetParam().path) : &car;
    ASSERT_NE(parent, nullptr);
    // Taken before copying because the possible parents differ: car and wheel have one child each,
    // hub has none.
    const int childrenBefore = parent->childCount();
    GameObject& copy = scene().instantiate(car, parent);
    EXPECT_EQ(copy.parent(), parent);
    EXPECT_EQ(parent->childCount(), childrenBefore + 1);
    // One child, not two: the new copy hangs under the template but must not be picked up as part
    // of what is being copied.
    ASSERT_EQ(copy.childCount(), 1);
    GameObject& copyWheel = *copy.child(0);
    EXPECT_EQ(copyWheel.name(), "Wheel");
    ASSERT_EQ(copyWheel.childCount(), 1);
    EXPECT_EQ(copyWheel.child(0)->name(), "Hub");
    // In the grandchild case the template's hub now holds the copy, so a child here would mean the
    // copy had been copied into itself.
    EXPECT_EQ(copyWheel.child(0)->childCount(), 0);
    EXPECT_EQ(scene().objectCount(), 7u);
    EXPECT_EQ(copy.getComponent<Part>()->target.get(), &copyWheel);
    EXPECT_TRUE(near(copy.transform().position(), car.transform().position()));
}

INSTANTIATE_TEST_SUITE_P(, CoreCopyInsideTest,
                         ::testing::Values(InsideCase{"UnderItself", ""},
                                           InsideCase{"UnderItsChild", "Wheel"},
                                           InsideCase{"UnderItsGrandchild", "Wheel/Hub"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreCopyTest, ComponentWithoutACopyIsLeftOutAndReported) {
    wheel.addComponent<Engraving>();
    GameObject& copy = scene().instantiate(car);
    GameObject& copyWheel = *copy.child(0);
    EXPECT_EQ(copyWheel.getComponent<Engraving>(), nullptr);
    EXPECT_NE(copyWheel.getComponent<Part>(), nullptr);
    // The failure is logged with the object's path and the component's class, and the copy goes
    // on: the Part on the same wheel still arrives.
    EXPECT_TRUE(log.contains("error: Car/Wheel: Engraving cannot be copied"));
}

TEST_F(CoreCopyTest, DestroyingTheTemplateLeavesTheCopyWhole) {
    GameObject& copy = scene().instantiate(car);
    Handle<GameObject> copyHandle(&copy);
    scene().destroy(car);
    // Destruction waits for the end of the frame, so the template is still there until this frame
    // has run.
    run(1);
    ASSERT_TRUE(copyHandle);
    auto& part = *copyHandle->getComponent<Part>();
    // A handle still aimed at the template's wheel would have gone dead by now, while World was
    // never part of the template and lives on.
    EXPECT_EQ(part.target.get(), copyHandle->child(0));
    EXPECT_EQ(part.route[1].get(), &world);
}

}  // namespace
}  // namespace cr::test
