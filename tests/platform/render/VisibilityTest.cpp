#include "platform/render/SpriteRenderer.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

using Events = std::vector<std::string>;

// Run with and without a backend: a window and a headless run hear the same events.
class VisibilityTest : public RenderTest, public ::testing::WithParamInterface<bool> {
protected:
    CountingBackend backend;
    void SetUp() override {
        if (GetParam()) {
            render.setBackend(&backend);
        }
    }
    void TearDown() override { render.setBackend(nullptr); }
    Events take() {
        Events taken;
        taken.swap(events);
        return taken;
    }
};

TEST_P(VisibilityTest, EnteringAndLeavingTheViewAreHeardOnceEach) {
    camera();
    MeshRenderer& r = cube({0, 0, -10}, {}, "Box");
    probe(r.gameObject());
    frames();
    EXPECT_EQ(take(), Events{});  // starts unseen: nothing to report
    r.transform().setPosition({0, 0, 10});
    frames(3);
    EXPECT_EQ(take(), Events{"Box visible"});
    EXPECT_TRUE(r.isVisible());
    r.transform().setPosition({0, 0, -10});
    frames(2);
    EXPECT_EQ(take(), Events{"Box invisible"});
    EXPECT_FALSE(r.isVisible());
}

TEST_P(VisibilityTest, ADisabledOrInactiveRendererCountsAsUnseen) {
    camera();
    MeshRenderer& r = cube({0, 0, 10}, {}, "Box");
    probe(r.gameObject());
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    r.setEnabled(false);
    frames();
    EXPECT_EQ(take(), Events{"Box invisible"});
    r.setEnabled(true);
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    // A switched-off listener is not called.
    r.gameObject().getComponent<VisibilityProbe>()->setEnabled(false);
    r.transform().setPosition({0, 0, -10});
    frames();
    EXPECT_EQ(take(), Events{});
    r.gameObject().getComponent<VisibilityProbe>()->setEnabled(true);
    r.transform().setPosition({0, 0, 10});
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});

    // A probe on a child hears nothing of its parent's renderer; one beside the renderer does.
    GameObject& holder = scene().createObject("Holder");
    holder.transform().setPosition({0, 0, 10});
    holder.addComponent<MeshRenderer>();
    probe(holder);
    GameObject& child = scene().createObject("Child", &holder);
    probe(child);
    frames();
    EXPECT_EQ(take(), Events{"Holder visible"});
    // Switched off with its object: its components are off too, so none of them hears it,
    // and switched on again it is seen anew.
    holder.setActive(false);
    frames();
    EXPECT_EQ(take(), Events{});
    holder.setActive(true);
    frames();
    EXPECT_EQ(take(), Events{"Holder visible"});
}

TEST_P(VisibilityTest, AnObjectIsVisibleWhileAnyCameraSeesAnyOfItsRenderers) {
    Camera& front = camera({}, {}, "Front");
    Camera& back = camera({}, Quat::euler(0, 180, 0), "Back");
    GameObject& o = scene().createObject("Pair");
    auto& a = o.addComponent<MeshRenderer>();
    auto& b = o.addComponent<SpriteRenderer>();
    probe(o);
    o.transform().setPosition({0, 0, 10});
    frames();
    EXPECT_EQ(take(), Events{"Pair visible"});
    front.setEnabled(false);
    frames();
    EXPECT_EQ(take(), Events{"Pair invisible"});
    o.transform().setPosition({0, 0, -10});  // in the back camera's view
    frames();
    EXPECT_EQ(take(), Events{"Pair visible"});
    a.setEnabled(false);  // the sprite still shows
    frames();
    EXPECT_EQ(take(), Events{});
    b.setEnabled(false);
    frames();
    EXPECT_EQ(take(), Events{"Pair invisible"});
    back.setEnabled(false);
    a.setEnabled(true);
    frames();
    EXPECT_EQ(take(), Events{});
}

TEST_P(VisibilityTest, ADestroyedRendererLeavesTheViewAndAHookMaySwitchThingsOff) {
    camera();
    MeshRenderer& r = cube({0, 0, 10}, {}, "Box");
    probe(r.gameObject());
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    scene().destroy(r);
    frames(2);
    EXPECT_EQ(take(), Events{"Box invisible"});

    // A hook that switches its own renderer off on leaving the view, for good.
    class SwitchOff : public Behaviour {
    public:
        void onBecameInvisible() override { getComponent<MeshRenderer>()->setEnabled(false); }
    };
    MeshRenderer& other = cube({0, 0, 10}, {}, "Other");
    other.gameObject().addComponent<SwitchOff>();
    probe(other.gameObject());
    frames();
    other.transform().setPosition({0, 0, -10});
    frames();
    EXPECT_FALSE(other.enabled());
    other.transform().setPosition({0, 0, 10});
    frames(2);
    EXPECT_EQ(take(), (Events{"Other visible", "Other invisible"}));
}

// World bounds and matrices are kept between frames: every way the world pose changes must
// still reach them, including changes made only to ancestors.
TEST_P(VisibilityTest, KeptBoundsFollowTheObjectItsAncestorsAndANewParent) {
    camera();
    GameObject& holder = scene().createObject("Holder");
    GameObject& mid = scene().createObject("Mid", &holder);
    GameObject& far = scene().createObject("Far");
    far.transform().setPosition({0, 0, -50});
    MeshRenderer& r = cube({}, {}, "Box");
    r.gameObject().setParent(&mid, false);
    r.transform().setLocalPosition({0, 0, 10});
    probe(r.gameObject());
    auto drawnAt = [this] {
        return pass().opaque.empty() ? Vec3{-1, -1, -1}
                                     : translationOf(pass().opaque.at(0).instances.at(0));
    };
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    EXPECT_EQ(drawnAt(), (Vec3{0, 0, 10}));

    // The grandparent moves behind the camera, twice between frames; the box's own transform
    // is never read in between.
    holder.transform().setPosition({0, 0, -20});
    holder.transform().setPosition({0, 0, -30});
    frames();
    EXPECT_EQ(take(), Events{"Box invisible"});
    // Scaled, the same parent carries the box back into view: -30 + 4 * 10.
    holder.transform().setLocalScale({4, 4, 4});
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    EXPECT_EQ(drawnAt(), (Vec3{0, 0, 10}));

    // Moved under another parent without keeping its world pose: -50 + 10.
    r.gameObject().setParent(&far, false);
    frames();
    EXPECT_EQ(take(), Events{"Box invisible"});
    far.transform().setPosition({0, 0, 0});
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    EXPECT_EQ(drawnAt(), (Vec3{0, 0, 10}));
}

// What a still camera saw of a still renderer is kept between frames; the camera turning, a
// camera coming in ahead of it in the order, or one going must still count.
TEST_P(VisibilityTest, KeptCullingFollowsCamerasThatTurnComeAndGo) {
    Camera& main = camera();
    MeshRenderer& r = cube({0, 0, 10}, {}, "Box");
    probe(r.gameObject());
    frames(2);
    EXPECT_EQ(take(), Events{"Box visible"});
    main.transform().setRotation(Quat::euler({0, 180, 0}));
    frames(2);
    EXPECT_EQ(take(), Events{"Box invisible"});

    // A new first pass that sees the box, then the old camera turned back as the second.
    Camera& early = camera({0, 0, 0}, {}, "Early");
    early.depth = -1;
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    early.transform().setRotation(Quat::euler({0, 180, 0}));
    frames();
    EXPECT_EQ(take(), Events{"Box invisible"});
    main.transform().setRotation({});
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
    // The only camera that sees it goes; the one left never did.
    scene().destroy(main.gameObject());
    frames(2);
    EXPECT_EQ(take(), Events{"Box invisible"});
    early.transform().setRotation({});
    frames();
    EXPECT_EQ(take(), Events{"Box visible"});
}

// Read after a renderer has left, a frame still shows what its draw culled.
TEST_P(VisibilityTest, AFrameReadLaterShowsWhatItsDrawSaw) {
    camera();
    MeshRenderer& a = cube({0, 0, 10}, {1, 0, 0, 1}, "A");
    cube({2, 0, 10}, {0, 1, 0, 1}, "B");
    frames();
    a.setEnabled(false);
    a.transform().setPosition({0, 0, -10});
    EXPECT_EQ(pass().opaque.size(), 2u);
    EXPECT_EQ(opaqueInstances(), 2);
    frames();
    EXPECT_EQ(opaqueInstances(), 1);
    EXPECT_EQ(render.drawCalls(), 1 + 1 + 1);  // sky, B, B's shadow
}

INSTANTIATE_TEST_SUITE_P(Backends, VisibilityTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WithBackend")
                                               : std::string("Headless");
                         });

}  // namespace
}  // namespace cr::rendertest
