// Transforms: local and world values through parents, Euler angles, facing and reparenting.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "CoreTestKit.h"

namespace cr::test {
namespace {

::testing::AssertionResult near(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    // The tolerance bounds the distance between the two points, not each coordinate by itself.
    if (distance(actual, expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult sameRotation(Quat actual, Quat expected, float degrees = 0.01f) {
    float angle = angleBetween(actual, expected);
    if (angle <= degrees) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// The same angle in [0, 360).
float wrapped(float degrees) {
    // fmod keeps the sign of its first argument: -30 stays -30 and is lifted to 330, while 720
    // becomes 0.
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360.0f : d;
}

// The shorter way round between two angles: 359.99 and 0.01 differ by 359.98 as numbers, but the
// gap is 0.02. A plain difference would fail for angles on either side of zero.
float angleGap(float a, float b) {
    float d = std::fabs(wrapped(a) - wrapped(b));
    return std::min(d, 360.0f - d);
}

class CoreTransformTest : public CoreTest {
protected:
    GameObject& make(const char* name, GameObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }
};

struct ParentCase {
    const char* name;
    Vec3 parentPosition;
    Vec3 parentEuler;
    Vec3 parentScale;
    Vec3 childLocal;
    Vec3 expectedWorld;
};

class CoreWorldPositionTest : public CoreTransformTest,
                              public ::testing::WithParamInterface<ParentCase> {};

// Checks one pair of points three ways: through the child's world position, through transformPoint
// and back through its inverse. At the end a world position is set, which has to be turned into a
// local one through the same parent.
TEST_P(CoreWorldPositionTest, ChildWorldPositionComesThroughItsParentAndBack) {
    const ParentCase& c = GetParam();
    GameObject& parent = make("Parent");
    GameObject& child = make("Child", &parent);
    parent.transform().setPosition(c.parentPosition);
    parent.transform().setEulerAngles(c.parentEuler);
    parent.transform().setLocalScale(c.parentScale);
    child.transform().setLocalPosition(c.childLocal);
    EXPECT_TRUE(near(child.transform().position(), c.expectedWorld));
    EXPECT_TRUE(near(parent.transform().transformPoint(c.childLocal), c.expectedWorld));
    EXPECT_TRUE(near(parent.transform().inverseTransformPoint(c.expectedWorld), c.childLocal));

    // Reading back must give the very point that was set, also under a turned and scaled parent;
    // storing it as a local position would only work in the Identity case.
    child.transform().setPosition(c.expectedWorld + Vec3{0, 1, 0});
    EXPECT_TRUE(near(child.transform().position(), c.expectedWorld + Vec3{0, 1, 0}));
}

// A local point is scaled, then turned, then moved. In MovedTurnedScaled (0, 0, 1) becomes (0, 0,
// 2), a yaw of 90 turns that to (2, 0, 0), and the parent's position makes it (12, 0, 0). Positive
// yaw takes +z to +x, positive pitch takes +z down to -y and positive roll takes +x up to +y.
INSTANTIATE_TEST_SUITE_P(
    , CoreWorldPositionTest,
    ::testing::Values(
        ParentCase{"Identity", {}, {}, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        ParentCase{"Moved", {10, 0, -5}, {}, {1, 1, 1}, {1, 2, 3}, {11, 2, -2}},
        ParentCase{"TurnedRight", {}, {0, 90, 0}, {1, 1, 1}, {0, 0, 1}, {1, 0, 0}},
        ParentCase{"MovedTurnedScaled", {10, 0, 0}, {0, 90, 0}, {2, 2, 2}, {0, 0, 1}, {12, 0, 0}},
        ParentCase{"NoseDown", {}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},
        ParentCase{"Rolled", {}, {0, 0, 90}, {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
        ParentCase{"StretchedSideways", {}, {}, {3, 1, 1}, {1, 1, 1}, {3, 1, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTransformTest, RotationsAndScalesCompoundDownTheHierarchy) {
    GameObject& car = make("Car");
    GameObject& turret = make("Turret", &car);
    GameObject& barrel = make("Barrel", &turret);
    car.transform().setEulerAngles({0, 90, 0});
    car.transform().setLocalScale({2, 2, 2});
    turret.transform().setLocalEulerAngles({0, 90, 0});
    turret.transform().setLocalScale({1, 3, 1});
    barrel.transform().setLocalPosition({0, 0, 1});

    EXPECT_TRUE(sameRotation(turret.transform().rotation(), Quat::euler(0, 180, 0)));
    EXPECT_TRUE(near(turret.transform().forward(), {0, 0, -1}));
    // From the inside out: the turret's z scale of 1 leaves (0, 0, 1) alone, its yaw makes it (1,
    // 0, 0), the car doubles it to (2, 0, 0), and the car's yaw turns +x to -z.
    EXPECT_TRUE(near(barrel.transform().position(), {0, 0, -2}));
    // Scales multiply per axis on the way down: y is 2 times 3.
    EXPECT_TRUE(near(turret.transform().lossyScale(), {2, 6, 2}));

    // Sets the world rotation, so the local one has to undo the 180 degrees that car and turret
    // add up to.
    barrel.transform().setRotation(Quat::identity());
    EXPECT_TRUE(sameRotation(barrel.transform().rotation(), Quat::identity()));
    EXPECT_TRUE(sameRotation(barrel.transform().localRotation(), Quat::euler(0, 180, 0)));
}

struct EulerCase {
    Vec3 degrees;
    bool exact;  // false near pitch ±90, where only the rotation itself is unique
};

class CoreEulerTest : public CoreTransformTest, public ::testing::WithParamInterface<EulerCase> {};

TEST_P(CoreEulerTest, AnglesRoundTripThroughTheRotation) {
    const Vec3 in = GetParam().degrees;
    GameObject& object = make("Object");
    object.transform().setEulerAngles(in);
    const Vec3 out = object.transform().eulerAngles();
    for (float angle : {out.x, out.y, out.z}) {
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 360.0f);
    }
    // Compares the rotations and not the triples, since several triples can stand for one
    // rotation; this has to hold at the poles as well.
    EXPECT_TRUE(sameRotation(Quat::euler(out), Quat::euler(in)));
    // At a pitch of ±90 yaw and roll turn about the same line, so only their combination is fixed
    // and the single angles may come back split differently.
    if (GetParam().exact) {
        EXPECT_LT(angleGap(out.x, in.x), 0.01f) << out.x;
        EXPECT_LT(angleGap(out.y, in.y), 0.01f) << out.y;
        EXPECT_LT(angleGap(out.z, in.z), 0.01f) << out.z;
    }

    // The parent is turned by the same angles, so a local setter or getter that mixed in the
    // parent's rotation would show.
    GameObject& child = make("Child", &object);
    child.transform().setLocalEulerAngles(in);
    EXPECT_TRUE(sameRotation(Quat::euler(child.transform().localEulerAngles()), Quat::euler(in)));
}

// Inputs outside [0, 360) are allowed and come back wrapped: -30 as 330, 720 as 0. A pitch of 89
// is one degree from the pole and still has to give its own angles back; 270 is the pole at -90.
INSTANTIATE_TEST_SUITE_P(
    , CoreEulerTest,
    ::testing::Values(EulerCase{{0, 0, 0}, true}, EulerCase{{30, 45, 60}, true},
                      EulerCase{{10, 200, 350}, true}, EulerCase{{-30, -90, 0}, true},
                      EulerCase{{0, 720, 0}, true}, EulerCase{{89, 10, 20}, true},
                      EulerCase{{90, 30, 0}, false}, EulerCase{{270, 30, 45}, false},
                      EulerCase{{-90, 0, 10}, false}));

struct DirectionCase {
    const char* name;
    Vec3 euler;
    Vec3 forward, right, up;
};

class CoreDirectionTest : public CoreTransformTest,
                          public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(CoreDirectionTest, AxesFollowTheRotation) {
    const DirectionCase& c = GetParam();
    GameObject& object = make("Object");
    object.transform().setEulerAngles(c.euler);
    EXPECT_TRUE(near(object.transform().forward(), c.forward));
    EXPECT_TRUE(near(object.transform().right(), c.right));
    EXPECT_TRUE(near(object.transform().up(), c.up));
    EXPECT_TRUE(near(object.transform().transformDirection({0, 0, 1}), c.forward));
    // The inverse takes the object's own right axis, given in world space, back to (1, 0, 0).
    EXPECT_TRUE(near(object.transform().inverseTransformDirection(c.right), {1, 0, 0}));
}

// Each row lists where local +z, +x and +y end up. With YawRight forward goes to +x and right to
// -z; with RolledLeft right goes up to +y and up goes to -x.
INSTANTIATE_TEST_SUITE_P(
    , CoreDirectionTest,
    ::testing::Values(DirectionCase{"Unturned", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                      DirectionCase{"YawRight", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                      DirectionCase{"TurnedAround", {0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                      DirectionCase{"NoseDown", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                      DirectionCase{"RolledLeft", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct LookCase {
    const char* name;
    Vec3 from, target;
};

class CoreLookAtTest : public CoreTransformTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(CoreLookAtTest, ForwardPointsAtTheTargetAndStaysUpright) {
    GameObject& base = make("Base");
    base.transform().setPosition({3, 1, -2});
    base.transform().setEulerAngles({0, 70, 10});  // the parent's pose must not matter
    GameObject& camera = make("Camera", &base);
    // A world position although the camera has a parent, so the target and this point are in the
    // same space.
    camera.transform().setPosition(GetParam().from);
    camera.transform().lookAt(GetParam().target);

    // Needs two different points, as a zero vector has no direction; looking at its own position
    // has a test of its own.
    Vec3 wanted = (GetParam().target - GetParam().from).normalized();
    EXPECT_TRUE(near(camera.transform().forward(), wanted));
    EXPECT_TRUE(near(camera.transform().position(), GetParam().from));
    // A level right axis is what "no roll" means here, and it can be asked for even when looking
    // straight up or down.
    EXPECT_NEAR(camera.transform().right().y, 0.0f, 1e-4f) << "no roll";
    // Looking straight up or down makes the up axis horizontal, so its y is 0 and rounding may
    // push it slightly below.
    EXPECT_GE(camera.transform().up().y, -1e-4f);
}

// In DiagonalDown the way is (10, -5, 10) with length 15, so forward is about (0.67, -0.33, 0.67).
// For StraightUp and StraightDown forward lies along world up, which then cannot settle where
// right points; the test accepts any level one.
INSTANTIATE_TEST_SUITE_P(, CoreLookAtTest,
                         ::testing::Values(LookCase{"Ahead", {0, 0, 0}, {0, 0, 10}},
                                           LookCase{"Behind", {0, 0, 0}, {0, 0, -10}},
                                           LookCase{"DiagonalDown", {0, 5, 0}, {10, 0, 10}},
                                           LookCase{"Sideways", {2, 0, 2}, {-8, 0, 2}},
                                           LookCase{"StraightUp", {0, 0, 0}, {0, 10, 0}},
                                           LookCase{"StraightDown", {0, 10, 0}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTransformTest, LookingAtItsOwnPositionLeavesTheRotation) {
    GameObject& camera = make("Camera");
    camera.transform().setEulerAngles({10, 20, 0});
    Quat before = camera.transform().rotation();
    // No direction can be made from a zero distance, so the call has to leave the rotation alone
    // instead of filling it with invalid numbers.
    camera.transform().lookAt(camera.transform().position());
    EXPECT_TRUE(sameRotation(camera.transform().rotation(), before));
}

TEST_F(CoreTransformTest, TranslateAndRotateInOwnOrWorldSpace) {
    GameObject& car = make("Car");
    car.transform().setEulerAngles({0, 90, 0});
    car.transform().translate({0, 0, 2});
    EXPECT_TRUE(near(car.transform().position(), {2, 0, 0})) << "own space: along its forward";
    // The same offset without the car's turn: it adds 2 to world z, where own space added 2 to
    // world x.
    car.transform().translate({0, 0, 2}, Space::World);
    EXPECT_TRUE(near(car.transform().position(), {2, 0, 2}));

    car.transform().rotate({90, 0, 0});  // own space: pitch about its own right (world -z)
    EXPECT_TRUE(near(car.transform().forward(), {0, -1, 0}));
    GameObject& other = make("Other");
    other.transform().setEulerAngles({0, 90, 0});
    // A turn about world x leaves forward alone, as it already lies along +x, and takes up from +y
    // to +z. In own space the same angles turned forward down to -y.
    other.transform().rotate({90, 0, 0}, Space::World);  // about world x
    EXPECT_TRUE(near(other.transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(near(other.transform().up(), {0, 0, 1}));
}

struct ReparentCase {
    const char* name;
    bool keepWorldPose;
};

class CoreReparentTest : public CoreTransformTest,
                         public ::testing::WithParamInterface<ReparentCase> {};

TEST_P(CoreReparentTest, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    GameObject& trailer = make("Trailer");
    trailer.transform().setPosition({5, 0, 5});
    trailer.transform().setEulerAngles({0, 45, 0});
    GameObject& car = make("Car");
    car.transform().setPosition({1, 2, 3});
    car.transform().setEulerAngles({0, 30, 0});
    const Vec3 worldBefore = car.transform().position();
    const Quat rotationBefore = car.transform().rotation();

    car.setParent(&trailer, GetParam().keepWorldPose);
    EXPECT_EQ(car.parent(), &trailer);
    ASSERT_EQ(trailer.childCount(), 1);
    // An object is either a root or a child; if it stayed in the roots after the move it would be
    // in the hierarchy twice.
    EXPECT_TRUE(std::find(scene().roots().begin(), scene().roots().end(), &car) ==
                scene().roots().end());
    if (GetParam().keepWorldPose) {
        EXPECT_TRUE(near(car.transform().position(), worldBefore));
        EXPECT_TRUE(sameRotation(car.transform().rotation(), rotationBefore));
        // World yaw 30 under a parent at 45 leaves a local yaw of -15.
        EXPECT_TRUE(sameRotation(car.transform().localRotation(), Quat::euler(0, -15, 0)));
    } else {
        EXPECT_TRUE(near(car.transform().localPosition(), worldBefore));
        EXPECT_TRUE(sameRotation(car.transform().localRotation(), rotationBefore));
    }

    // Taken again because keeping the local values has moved the car in the world. Leaving the
    // parent without a second argument keeps the world pose in both cases.
    const Vec3 worldUnder = car.transform().position();
    const Quat rotationUnder = car.transform().rotation();
    car.setParent(nullptr);
    EXPECT_EQ(car.parent(), nullptr);
    EXPECT_EQ(trailer.childCount(), 0);
    EXPECT_TRUE(near(car.transform().position(), worldUnder));
    EXPECT_TRUE(sameRotation(car.transform().rotation(), rotationUnder));
}

INSTANTIATE_TEST_SUITE_P(, CoreReparentTest,
                         ::testing::Values(ReparentCase{"KeepWorldPose", true},
                                           ReparentCase{"KeepLocalValues", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CoreTransformTest, ReparentingThatWouldMakeACycleIsRefused) {
    GameObject& car = make("Car");
    GameObject& wheel = make("Wheel", &car);
    GameObject& hub = make("Hub", &wheel);
    // Hub lies two levels below the car, so checking the direct parent alone would not catch this.
    // The next call tries the car as its own parent. Both return normally and change nothing.
    car.setParent(&hub);
    car.setParent(&car);
    EXPECT_EQ(car.parent(), nullptr);
    EXPECT_EQ(hub.parent(), &wheel);
    EXPECT_EQ(hub.path(), "Car/Wheel/Hub");
}

TEST_F(CoreTransformTest, ReparentingUnderAnInactiveParentSwitchesTheObjectOff) {
    GameObject& shed = make("Shed");
    shed.setActive(false);
    GameObject& car = make("Car");
    probe(car, "A");
    journal.take();
    car.setParent(&shed);
    EXPECT_FALSE(car.activeInHierarchy());
    // The car's own flag stays on; only the parent holds it off. That is why leaving the shed is
    // enough to switch it back on without setActive.
    EXPECT_TRUE(car.activeSelf());
    car.setParent(nullptr);
    EXPECT_TRUE(car.activeInHierarchy());
    // One line for each change: the move passes the new state on to the component, just as
    // setActive would.
    EXPECT_EQ(journal.take(), (std::vector<std::string>{"A.disabled", "A.enabled"}));
}

// World values are kept between reads; every change above or on an object must reach them.
TEST_F(CoreTransformTest, KeptWorldValuesFollowEveryChangeOfTheObjectOrItsAncestors) {
    GameObject& root = make("Root");
    GameObject& arm = make("Arm", &root);
    GameObject& hand = make("Hand", &arm);
    GameObject& other = make("Other");
    arm.transform().setLocalPosition({0, 0, 2});
    hand.transform().setLocalPosition({1, 0, 0});
    // Without this first read there would be no kept value that the steps below could leave out of
    // date.
    EXPECT_TRUE(near(hand.transform().position(), {1, 0, 2}));  // read: now kept

    // One change and the place where the hand must be afterwards. The steps build on each other,
    // so their order matters.
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec3 handAt;
    };
    // Seen from the root the hand is at (1, 0, 2). The yaw turns that to (2, 0, -1), which gives
    // (12, 0, -1) with the root at x 10; the scale doubles it to (4, 0, -2), giving (14, 0, -2).
    // With the arm at zero only (1, 0, 0) is left, which becomes (0, 0, -2). In the last step the
    // local (10, 1, -2) doubles to (20, 2, -4) and turns to (-4, 2, -20), giving (6, 2, -20).
    const Step steps[] = {
        {"root moved",
         [&] {
             root.transform().setPosition({10, 0, 0});
         },
         {11, 0, 2}},
        {"root turned",
         [&] {
             root.transform().setRotation(Quat::euler({0, 90, 0}));
         },
         {12, 0, -1}},
        {"root scaled",
         [&] {
             root.transform().setLocalScale({2, 2, 2});
         },
         {14, 0, -2}},
        {"arm moved locally",
         [&] {
             arm.transform().setLocalPosition({0, 0, 0});
         },
         {10, 0, -2}},
        {"hand translated",
         [&] {
             hand.transform().translate({0, 1, 0}, Space::World);
         },
         {10, 1, -2}},
        {"reparented, world pose kept", [&] { hand.setParent(&other); }, {10, 1, -2}},
        {"new parent moved",
         [&] {
             // Moves an object that became an ancestor only in the step before, so the hand has to
             // hear from its new parent.
             other.transform().setPosition({0, 5, 0});
         },
         {10, 6, -2}},
        {"reparented, local pose kept", [&] { hand.setParent(&root, false); }, {6, 2, -20}},
    };
    for (const Step& step : steps) {
        std::uint64_t before = hand.transform().version();
        step.change();
        // Must rise even for the reparenting that keeps the world pose, where the position itself
        // stays the same.
        EXPECT_GT(hand.transform().version(), before) << step.what;
        EXPECT_TRUE(near(hand.transform().position(), step.handAt)) << step.what;
    }
    // Reading changes nothing, and a change elsewhere leaves the version alone.
    std::uint64_t settled = hand.transform().version();
    hand.transform().position();
    make("Elsewhere").transform().setPosition({3, 3, 3});
    EXPECT_EQ(hand.transform().version(), settled);
}

// A change is passed down only to what was read since (below an unread object everything is
// unread): whatever went unread for a while, the next read is right and the next change
// after it is told.
TEST_F(CoreTransformTest, AChangeReachesWhatWasReadBelowItHoweverLongTheRestWentUnread) {
    // Counts how often a change is told, which shows what reading the positions cannot: that a
    // change is not told twice in between reads.
    struct Counting : TransformWatch {
        int told = 0;
        void poseChanged() override { ++told; }
    };
    GameObject& root = make("Root");
    GameObject& arm = make("Arm", &root);
    GameObject& hand = make("Hand", &arm);
    GameObject& leg = make("Leg", &root);
    arm.transform().setLocalPosition({0, 0, 2});
    hand.transform().setLocalPosition({1, 0, 0});
    leg.transform().setLocalPosition({0, -1, 0});
    Counting handWatch;
    Counting legWatch;
    hand.transform().watch(handWatch);
    leg.transform().watch(legWatch);

    // Getting the hand's position also needs those of the arm and the root, so all three are now
    // read. The leg is not.
    EXPECT_TRUE(near(hand.transform().position(), {1, 0, 2}));
    root.transform().setPosition({10, 0, 0});
    root.transform().setPosition({20, 0, 0});
    EXPECT_EQ(handWatch.told, 1);  // once until read again
    EXPECT_EQ(legWatch.told, 0);   // never read

    // Brings the root and the leg up to date but leaves the arm and the hand unread, so the two
    // branches now differ.
    EXPECT_TRUE(near(leg.transform().position(), {20, -1, 0}));
    // The hand has not been read since it was told, so this change adds nothing to its count.
    arm.transform().setLocalPosition({0, 0, 3});
    EXPECT_EQ(handWatch.told, 1);
    EXPECT_EQ(legWatch.told, 0);  // not below the arm
    // The root was read again on behalf of the leg, so the leg is told now. The unread arm and
    // hand must not stop that, and the hand still counts 1.
    root.transform().setPosition({30, 0, 0});
    EXPECT_EQ(legWatch.told, 1);
    EXPECT_EQ(handWatch.told, 1);

    std::uint64_t before = hand.transform().version();
    // Several changes went by unread: the root now at 30 and the arm at z 3 must both be in the
    // result, 30 + 1 and 3.
    EXPECT_TRUE(near(hand.transform().position(), {31, 0, 3}));
    root.transform().setLocalRotation(Quat::euler(0, 90, 0));
    EXPECT_EQ(handWatch.told, 2);
    EXPECT_GT(hand.transform().version(), before);
    // The offset (1, 0, 3) turns to (3, 0, -1), added to the root at x 30. The leg hangs straight
    // below the root, on the axis of the turn, so it stays where it was.
    EXPECT_TRUE(near(hand.transform().position(), {33, 0, -1}));
    EXPECT_TRUE(near(leg.transform().position(), {30, -1, 0}));
}

}  // namespace
}  // namespace cr::test
