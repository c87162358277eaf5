/*
 * Drives bool parameters and state names on an Animator and checks how the poses move the targets'
 * transforms. Both tests build the same small car through rig(), step the scene by whole frames
 * and read local positions and rotations back. Sixty frames make a second, so the frame counts are
 * chosen against the seconds set in the pose entries. Waits that expect a finished pose run longer
 * than its easing time.
 */
#include "platform/render/Animator.h"
#include "platform/render/AnimatorPose.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

using AnimatorPoseTest = RenderTest;

struct Rig {
    Animator* animator;
    AnimatorPose* pose;
    GameObject* door;
    GameObject* leg;
};

// The order of the poses matters: weight(2) further down means the crouch entry. That entry names
// no target, and its offset shows up on the Animator's own object.
Rig rig(Scene& scene) {
    GameObject& body = scene.createObject("Car");
    GameObject& door = scene.createObject("DoorL", &body);
    door.transform().setLocalPosition({1, 0, 0});
    GameObject& leg = scene.createObject("LegL", &body);
    auto& animator = body.addComponent<Animator>();
    animator.boolParameters = {"doorState", "iswalk"};
    auto& pose = body.addComponent<AnimatorPose>();
    AnimatorPoseEntry open;
    open.parameter = "doorState";
    open.target = "DoorL";
    open.rotation = {0, -70, 0};
    open.position = {0, 0.5f, 0};
    open.seconds = 0.5f;
    AnimatorPoseEntry walk;
    walk.parameter = "iswalk";
    walk.target = "LegL";
    walk.swing = {30, 0, 0};
    walk.swingSeconds = 1;
    walk.seconds = 0.1f;
    AnimatorPoseEntry crouch;
    crouch.state = "Idle2Crouch";
    crouch.position = {0, -0.5f, 0};
    crouch.seconds = 0.2f;
    pose.poses = {open, walk, crouch};
    return {&animator, &pose, &door, &leg};
}

TEST_F(AnimatorPoseTest, ADoorEasesOpenWhileItsParameterHoldsAndClosesAfter) {
    Rig r = rig(scene());
    frames();
    EXPECT_EQ(r.door->transform().localPosition(), (Vec3{1, 0, 0}));
    // At rest the poses leave the target alone, so other code may move it.
    r.door->transform().setLocalPosition({1, 0, 0.25f});
    frames(5);
    EXPECT_EQ(r.door->transform().localPosition(), (Vec3{1, 0, 0.25f}));
    r.door->transform().setLocalPosition({1, 0, 0});
    r.animator->setBool("doorState", true);
    // 0.25 s of the 0.5 s easing; the wide limits accept different easing curves but not a jump to
    // the end.
    frames(15);  // a quarter of a second: part way
    float partWay = r.door->transform().localPosition().y;
    EXPECT_GT(partWay, 0.05f);
    EXPECT_LT(partWay, 0.45f);
    frames(30);
    EXPECT_NEAR(r.door->transform().localPosition().y, 0.5f, 1e-5f);
    // Euler angles read back in the 0 to 360 range: -70 + 360 = 290.
    EXPECT_NEAR(r.door->transform().localEulerAngles().y, 290, 1e-2f);
    r.animator->setBool("doorState", false);
    frames(40);
    EXPECT_NEAR(r.door->transform().localPosition().y, 0, 1e-5f);
    EXPECT_NEAR(angleBetween(r.door->transform().localRotation(), Quat::identity()), 0, 1e-2f);
}

TEST_F(AnimatorPoseTest, AWalkSwingsTheLegBackAndForthAndAStatePoseFollowsPlay) {
    Rig r = rig(scene());
    r.animator->setBool("iswalk", true);
    float lowest = 0;
    float highest = 0;
    // 90 frames are 1.5 s, longer than swingSeconds, so both extremes get sampled. A quaternion's
    // x holds the sine of half the angle, hence 15 degrees for a swing of 30.
    for (int i = 0; i < 90; ++i) {
        frames();
        float x = r.leg->transform().localRotation().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_LT(lowest, -0.2f);  // about sin(15 degrees) either way
    EXPECT_GT(highest, 0.2f);
    r.animator->setBool("iswalk", false);
    frames(10);
    EXPECT_NEAR(angleBetween(r.leg->transform().localRotation(), Quat::identity()), 0, 1e-2f);

    r.animator->Play("Idle2Crouch");
    frames(20);
    EXPECT_NEAR(r.animator->gameObject().transform().localPosition().y, -0.5f, 1e-5f);
    EXPECT_EQ(r.pose->weight(2), 1.0f);
    // No pose names this state, so the crouch fades out again within its 0.2 s.
    r.animator->Play("Crouch2Idle");
    frames(20);
    EXPECT_NEAR(r.animator->gameObject().transform().localPosition().y, 0, 1e-5f);
}

}  // namespace
}  // namespace cr::rendertest
