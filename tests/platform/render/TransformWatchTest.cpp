// The transform's change hook and kept poses, which the render service builds on.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace cr {
namespace {

// Counts the calls, so a test can tell one notice from several.
struct CountingWatch final : TransformWatch {
    int heard = 0;
    void poseChanged() override { ++heard; }
};

// Needs no render service or physics: the watch and the kept poses belong to the transform alone.
class TransformWatchTest : public ::testing::Test {
protected:
    Log log{false};
    Engine engine{log};
    Scene& scene() { return engine.scene(); }
};

// A notice is sent once and then held back until the pose is read again, so a run of writes costs
// a single call. The test arms the watch through a different getter each time: position, version,
// rotation and scale all count as reads.
TEST_F(TransformWatchTest, AWatchHearsTheFirstChangeAfterEachReadOfItsOwnOrAnAncestorsPose) {
    GameObject& root = scene().createObject("Root");
    GameObject& mid = scene().createObject("Mid", &root);
    GameObject& leaf = scene().createObject("Leaf", &mid);
    CountingWatch watch;
    leaf.transform().watch(watch);
    (void)leaf.transform().position();  // read: armed
    leaf.transform().setLocalPosition({1, 0, 0});
    // The write before this one used up the notice, and nobody has read the pose since, so the
    // count stays at 1.
    leaf.transform().setLocalPosition({2, 0, 0});
    EXPECT_EQ(watch.heard, 1);
    (void)leaf.transform().version();
    root.transform().setPosition({0, 5, 0});  // through an ancestor
    // Also an ancestor's change, but it follows the root's without a read between them, so the two
    // together add one.
    mid.transform().rotate({0, 90, 0});
    EXPECT_EQ(watch.heard, 2);
    (void)leaf.transform().rotation();
    mid.transform().setLocalScale({2, 2, 2});
    EXPECT_EQ(watch.heard, 3);
    (void)leaf.transform().lossyScale();
    leaf.setParent(&root, false);  // a new parent is a new pose
    EXPECT_EQ(watch.heard, 4);

    // Unwatched, or watching another transform, it hears no more of this one.
    CountingWatch second;
    leaf.transform().watch(second);
    (void)leaf.transform().position();
    root.transform().watch(watch);
    // This write reaches only the leaf's new watch; the first one now follows the root, whose pose
    // a child's move leaves alone.
    leaf.transform().setLocalPosition({3, 0, 0});
    EXPECT_EQ(watch.heard, 4);
    EXPECT_EQ(second.heard, 1);
    // Needs only the watch, which knows its transform through watched(). The other watch stays on
    // the root.
    Transform::unwatch(second);
    (void)leaf.transform().position();
    leaf.transform().setLocalPosition({4, 0, 0});
    EXPECT_EQ(second.heard, 1);
    EXPECT_EQ(second.watched(), nullptr);
    EXPECT_EQ(watch.watched(), &root.transform());
}

TEST_F(TransformWatchTest, AWatchOutlivingItsTransformIsLeftWatchingNothing) {
    CountingWatch watch;
    {
        GameObject& o = scene().createObject("Gone");
        o.transform().watch(watch);
        scene().destroy(o);
        // The tick lets the scene finish the destruction before the watch is looked at.
        engine.tick(1.0f / 60);
    }
    EXPECT_EQ(watch.watched(), nullptr);
}

TEST_F(TransformWatchTest, TheFirstWriteAfterAMarkKeepsTheValuesItReplaces) {
    GameObject& o = scene().createObject("Kept");
    Transform& t = o.transform();
    // The transform gets the address of this counter, so raising it is enough to start a new mark,
    // with no call to the transform.
    std::uint64_t mark = 1;
    t.setLocalPosition({1, 2, 3});
    t.keepPosesAt(&mark);
    // Set by localPoseAt() when it answers with kept values instead of current ones. The test
    // clears it before each read whose answer it checks, so that an earlier true cannot leak in.
    bool moved = false;
    EXPECT_EQ(t.localPoseAt(1, moved).position, (Vec3{1, 2, 3}));
    EXPECT_FALSE(moved);

    // Every kind of write keeps the values as they stood at the mark, once.
    struct Write {
        const char* name;
        std::function<void(Transform&)> apply;
    };
    // All run on the same transform, one after another, so each starts from what the last one
    // left; that is why the pose before is read afresh in every round.
    const Write writes[] = {
        {"local position",
         [](Transform& x) {
             x.setLocalPosition({9, 9, 9});
         }},
        {"local rotation", [](Transform& x) { x.setLocalRotation(Quat::euler(0, 30, 0)); }},
        {"local scale",
         [](Transform& x) {
             x.setLocalScale({2, 2, 2});
         }},
        {"local euler",
         [](Transform& x) {
             x.setLocalEulerAngles({0, 45, 0});
         }},
        {"position",
         [](Transform& x) {
             x.setPosition({5, 5, 5});
         }},
        {"rotation", [](Transform& x) { x.setRotation(Quat::euler(10, 0, 0)); }},
        {"rotate",
         [](Transform& x) {
             x.rotate({0, 10, 0});
         }},
        {"translate",
         [](Transform& x) {
             x.translate({1, 0, 0});
         }},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        ++mark;
        // Nothing has been written since the mark went up, so this is the current pose and the one
        // the next write has to keep.
        Transform::LocalPose before = t.localPoseAt(mark, moved);
        write.apply(t);
        // In the first round the position goes from (1, 2, 3) to (9, 9, 9) and here to (10, 9, 9).
        // The pose at the mark must still be (1, 2, 3); keeping again on this write would give (9,
        // 9, 9).
        t.setLocalPosition(t.localPosition() + Vec3{1, 0, 0});  // a second write keeps nothing
        moved = false;
        Transform::LocalPose at = t.localPoseAt(mark, moved);
        EXPECT_TRUE(moved);
        EXPECT_EQ(at.position, before.position);
        EXPECT_EQ(at.rotation.x, before.rotation.x);
        EXPECT_EQ(at.rotation.w, before.rotation.w);
        EXPECT_EQ(at.scale, before.scale);
        // Another mark: the values are today's again.
        moved = false;
        // Kept values answer only for the mark they were kept at. Asked about any other, the
        // transform gives its current pose, (10, 9, 9) in the first round, and leaves the flag
        // alone.
        EXPECT_EQ(t.localPoseAt(mark + 1, moved).position, t.localPosition());
        EXPECT_FALSE(moved);
    }
}

}  // namespace
}  // namespace cr
