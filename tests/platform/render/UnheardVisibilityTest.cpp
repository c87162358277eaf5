// With nobody listening and no backend, a draw leaves its culling for later. Whatever is read
// or heard afterwards must be what a draw that culled at once (a window's) gives, even when
// things moved since the draw: reads mid-frame, renderers leaving or coming mid-frame, and a
// listener that only turns up later.
#include <algorithm>
#include <functional>
#include <sstream>

#include "render/RenderTestKit.h"

namespace cr::rendertest {
namespace {

using Events = std::vector<std::string>;

class Script : public Behaviour {
public:
    std::function<void()> step;
    void update() override {
        if (step) {
            step();
        }
    }
};

// A world of its own per run, so that nothing of one run shows in the other.
struct World {
    Log log{false};
    Engine engine{log};
    RenderService render{engine, CR_CONTENT_DIR};
    World() { engine.provide(render); }
    ~World() { engine.shutdown(); }

    std::string drawn() {
        std::ostringstream out;
        if (render.lastFrame().passes.empty()) {
            return " nothing";
        }
        for (const DrawBatch& b : render.lastFrame().passes.at(0).opaque) {
            for (const Mat4& m : b.instances) {
                Vec3 t = translationOf(m);
                out << " (" << t.x << " " << t.y << " " << t.z << ")";
            }
        }
        return out.str();
    }
};

// Two boxes slide out of the camera's view to either side, one moved by its parent; a third
// leaves and comes back. Most frames read, after the movement and before the draw, what the
// last draw saw and drew.
Events slideOut(bool window) {
    World world;
    CountingBackend backend;
    if (window) {
        world.render.setBackend(&backend);
    }
    Scene& scene = world.engine.scene();
    GameObject& eye = scene.createObject("Camera");
    eye.addComponent<Camera>();
    GameObject& a = scene.createObject("A");
    auto& ra = a.addComponent<MeshRenderer>();
    GameObject& carrier = scene.createObject("Carrier");
    GameObject& b = scene.createObject("B", &carrier);
    auto& rb = b.addComponent<MeshRenderer>();
    GameObject& e = scene.createObject("E");
    e.addComponent<MeshRenderer>();
    MeshRenderer* late = nullptr;
    Events log;
    auto listen = [&log](GameObject& object) {
        auto& p = object.addComponent<VisibilityProbe>();
        p.sink = &log;
    };
    int frame = 0;
    auto& script = scene.createObject("Driver").addComponent<Script>();
    script.step = [&] {
        float x = 4.0f + 2.0f * static_cast<float>(frame);
        a.transform().setPosition({x, 0, 10});
        carrier.transform().setPosition({-x, 0, 10});
        e.transform().setPosition({0, 0, frame == 3 || frame == 4 ? -10.0f : 10.0f});
        // From the read in frame 3 to the draw in frame 5 nothing is read, so the listeners
        // come to draws left unsettled: E went out of view and came back in between.
        if (frame != 4 && frame != 5) {
            std::ostringstream line;
            line << frame << ": A " << ra.isVisible() << " B " << rb.isVisible() << " drawn"
                 << world.drawn();
            log.push_back(line.str());
        }
        if (frame == 3) {
            rb.setEnabled(false);  // seen by the last draw, gone before the next
        }
        if (frame == 2) {
            GameObject& c = scene.createObject("C");
            c.transform().setPosition({0, 0, 10});
            late = &c.addComponent<MeshRenderer>();
            log.push_back("C new " + std::to_string(late->isVisible()));
        }
        if (frame == 5) {
            listen(a);
            listen(b);
            listen(e);
        }
        if (frame == 6) {
            carrier.transform().setPosition({0, 0, 10});
            rb.setEnabled(true);
        }
        if (frame == 8) {
            a.transform().setPosition({0, 0, 10});
        }
        ++frame;
    };
    world.engine.tick(1.0f / 60);  // the first draw sees both
    for (int i = 0; i < 10; ++i) {
        world.engine.tick(1.0f / 60);
        if (i != 2 && i != 3) {
            log.push_back("C " + std::to_string(late != nullptr && late->isVisible()));
        }
    }
    script.step = nullptr;
    world.render.setBackend(nullptr);
    return log;
}

TEST(UnheardVisibilityTest, HeadlessReadsAndLateListenersGetWhatAWindowGets) {
    Events window = slideOut(true);
    Events headless = slideOut(false);
    EXPECT_EQ(headless, window);
    // What the window run itself must show: the last draw's view and positions, read after
    // the boxes moved on; B, switched off while seen, is heard coming back; A going.
    auto has = [&window](const std::string& line) {
        return std::find(window.begin(), window.end(), line) != window.end();
    };
    EXPECT_TRUE(has("0: A 0 B 0 drawn nothing")) << ::testing::PrintToString(window);
    EXPECT_TRUE(has("1: A 1 B 1 drawn (4 0 10) (-4 0 10) (0 0 10)"));
    EXPECT_TRUE(has("C new 0"));
    EXPECT_TRUE(has("B visible"));
    EXPECT_TRUE(has("A invisible"));
    EXPECT_TRUE(has("A visible"));
    EXPECT_TRUE(has("E visible"));
}

// A model file is read when something first needs it: a bounds query, or the frame or the
// visibility of a draw. A bad one is then logged once; an unheard headless run that ends
// without asking reads none.
TEST(UnheardVisibilityTest, AModelFileIsReadWhenFirstNeeded) {
    auto lines = [](const Log& log, const std::string& name) {
        return std::count_if(log.recent().begin(), log.recent().end(),
                             [&](const std::string& l) { return l.find(name) != l.npos; });
    };
    {
        World world;
        Scene& scene = world.engine.scene();
        scene.createObject("Camera").addComponent<Camera>();
        scene.createObject("Missing").addComponent<MeshRenderer>().mesh = "meshes/missing.glb";
        world.engine.tick(1.0f / 60);
        world.engine.tick(1.0f / 60);
        EXPECT_EQ(lines(world.log, "missing.glb"), 0);
        (void)world.render.lastFrame();
        EXPECT_EQ(lines(world.log, "missing.glb"), 1);

        auto& car = scene.createObject("Car").addComponent<MeshRenderer>();
        car.mesh = "meshes/car_body.glb";
        MeshRef model = world.render.meshes().get("meshes/car_body.glb");
        ASSERT_NE(model, nullptr);
        Bounds bounds = car.worldBounds();  // before any draw placed it
        EXPECT_EQ(bounds.min, model->bounds.min);
        EXPECT_EQ(bounds.max, model->bounds.max);
    }
    World quiet;
    quiet.engine.scene().createObject("Camera").addComponent<Camera>();
    quiet.engine.scene().createObject("Missing").addComponent<MeshRenderer>().mesh =
        "meshes/missing.glb";
    quiet.engine.tick(1.0f / 60);
    quiet.engine.shutdown();
    EXPECT_EQ(lines(quiet.log, "missing.glb"), 0);
}

}  // namespace
}  // namespace cr::rendertest
