// A game run's services build the frame and deliver visibility headless, as a window would.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "platform/app/GameServices.h"
#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

namespace fs = std::filesystem;

TEST(GameRunDrawingTest, AHeadlessRunHasTheRenderServiceAndItsEvents) {
    // The process id in the name keeps test runs at the same time out of each other's folder.
    fs::path folder = fs::temp_directory_path() / ("cr-render-run-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    Log log(false);
    std::vector<std::string> events;
    {
        GameServicesSettings settings;
        settings.contentRoot = CR_CONTENT_DIR;
        settings.settingsFile = folder / "settings.db";
        // The scene text below names VisibilityProbe, a type from the test kit, so the loader can
        // build it only once it is registered here.
        settings.registerComponents = [](ComponentRegistry& registry) {
            registry.add<VisibilityProbe>();
        };
        GameServices game(log, std::move(settings));
        ASSERT_EQ(game.engine.find<RenderService>(), &game.render);
        // The box starts at z = -10, behind the camera, so that its first tick gives no event and
        // the later move gives exactly one.
        SceneLoadResult loaded = game.loader.loadText(game.engine, R"({"objects": [
            {"name": "Eye", "components": [{"type": "Camera"}]},
            {"name": "Box", "position": [0, 0, -10], "components": [
                {"type": "MeshRenderer"}, {"type": "VisibilityProbe"}]}]})",
                                                      "scenes/run.json", "Run", 0);
        ASSERT_TRUE(loaded.scene) << loaded.error;
        game.engine.setScene(std::move(loaded.scene));
        GameObject* box = game.engine.scene().find("Box");
        // The sink is a pointer that scene text cannot carry, so it is set after loading and
        // before the first tick.
        box->getComponent<VisibilityProbe>()->sink = &events;
        game.engine.tick(1.0f / 60);
        EXPECT_TRUE(events.empty());
        box->transform().setPosition({0, 0, 10});
        game.engine.tick(1.0f / 60);
        EXPECT_EQ(events, std::vector<std::string>{"Box visible"});
        ASSERT_EQ(game.render.lastFrame().passes.size(), 1u);
        EXPECT_EQ(game.render.lastFrame().passes[0].opaque.size(), 1u);
        // Sky, one batch and its shadow.
        EXPECT_EQ(game.render.drawCalls(), 3);
    }
    // The inner scope has ended the game and its use of the folder by now. The error code form
    // does not throw, so a failed clean-up does not fail the test.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace cr::rendertest
