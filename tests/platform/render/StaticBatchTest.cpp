/*
 * Checks that a StaticBatch merges the mesh renderers below its object into one mesh per material,
 * and that the members keep their own identity while merged. The tests build a root with child
 * cubes, add the batch to the root and run a frame, after which the merged parts, the pass and the
 * visibility events can be read. Changes to members show up in the merged mesh after another
 * frame.
 */
#include "platform/render/StaticBatch.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

using StaticBatchTest = RenderTest;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

TEST_F(StaticBatchTest, ASubtreeDrawsAsOneMeshPerMaterial) {
    camera();
    GameObject& root = scene().createObject("Scenery");
    root.transform().setPosition({0, 0, 20});
    std::vector<MeshRenderer*> members;
    for (int i = 0; i < 6; ++i) {
        GameObject& o = scene().createObject("Block" + std::to_string(i), &root);
        // Centres run -5, -3, -1, 1, 3, 5; half a cube more on either side gives the outer bounds
        // checked below.
        o.transform().setLocalPosition({static_cast<float>(i) * 2 - 5, 0, 0});
        auto& r = o.addComponent<MeshRenderer>();
        // Four red and two blue blocks make two parts, the red one first, with 4 and 2 cubes'
        // worth of vertices.
        r.materials = {colored(i < 4 ? kRed : kBlue)};
        members.push_back(&r);
    }
    auto& batch = root.addComponent<StaticBatch>();
    frames();
    EXPECT_EQ(batch.memberCount(), 6);
    ASSERT_EQ(batch.parts().size(), 2u);
    for (MeshRenderer* r : members) {
        EXPECT_TRUE(r->isBatched());
    }
    std::size_t cubeVertices = render.meshes().get("cube")->vertices.size();
    EXPECT_EQ(batch.parts()[0].mesh->vertices.size(), 4 * cubeVertices);
    EXPECT_EQ(batch.parts()[1].mesh->vertices.size(), 2 * cubeVertices);
    // Merged in the batch's own space: the blocks span x -5.5 .. 5.5.
    EXPECT_NEAR(batch.parts()[0].mesh->bounds.min.x, -5.5f, 1e-4f);
    EXPECT_NEAR(batch.parts()[1].mesh->bounds.max.x, 5.5f, 1e-4f);

    ASSERT_EQ(pass().opaque.size(), 2u);
    for (const DrawBatch& b : pass().opaque) {
        ASSERT_EQ(b.instances.size(), 1u);
        // The blocks' offsets are already in the merged vertices, so the single instance carries
        // just the root's pose.
        EXPECT_EQ(translationOf(b.instances[0]), (Vec3{0, 0, 20}));
    }
    EXPECT_EQ(render.drawCalls(), 1 + 2 + 2);

    // A member switched off drops out of the merged mesh.
    members[0]->setEnabled(false);
    frames();
    EXPECT_EQ(batch.parts()[0].mesh->vertices.size(), 3 * cubeVertices);
}

TEST_F(StaticBatchTest, BatchedRenderersStillHearVisibilityAndARemovedBatchLetsThemGo) {
    Camera& cam = camera();
    GameObject& root = scene().createObject("Scenery");
    GameObject& block = scene().createObject("Block", &root);
    block.transform().setPosition({0, 0, 10});
    auto& r = block.addComponent<MeshRenderer>();
    // The probe sits on the block, not on the root that holds the batch, so the events show that a
    // merged member is still tracked by itself.
    probe(block);
    auto& batch = root.addComponent<StaticBatch>();
    frames();
    EXPECT_EQ(events, std::vector<std::string>{"Block visible"});
    cam.transform().setRotation(Quat::euler(0, 180, 0));
    frames();
    EXPECT_EQ(events, (std::vector<std::string>{"Block visible", "Block invisible"}));

    batch.setEnabled(false);
    // The member is released by the call itself, before another frame runs.
    EXPECT_FALSE(r.isBatched());
    cam.transform().setRotation(Quat::identity());
    frames();
    ASSERT_EQ(pass().opaque.size(), 1u);
    // Drawn by itself again, the block has its own position; a merged instance would sit at the
    // root's origin.
    EXPECT_EQ(translationOf(pass().opaque[0].instances[0]), (Vec3{0, 0, 10}));
}

}  // namespace
}  // namespace cr::rendertest
