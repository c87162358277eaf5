#pragma once
// A headless engine with the render service (and physics, for screen-point ray casts), and
// builders for cameras, cubes and a probe that writes down the visibility events it hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"

namespace cr::rendertest {

class VisibilityProbe : public Behaviour {
public:
    std::vector<std::string>* sink = nullptr;
    void onBecameVisible() override { note("visible"); }
    void onBecameInvisible() override { note("invisible"); }

private:
    void note(const char* what) {
        if (sink != nullptr) {
            sink->push_back(gameObject().name() + " " + what);
        }
    }
};

// Counts what it was given, so tests can tell a window would see the same frames.
class CountingBackend : public RenderBackend {
public:
    int frames = 0;
    void render(const RenderFrame& frame) override {
        ++frames;
        calls_ = countDrawCalls(frame);
    }
    int drawCalls() const override { return calls_; }

private:
    int calls_ = 0;
};

Material colored(Color color);

class RenderTest : public ::testing::Test {
protected:
    Log log{false};
    PhysicsWorld physics;
    Engine engine{log};
    RenderService render{engine, CR_CONTENT_DIR};
    std::vector<std::string> events;

    RenderTest() {
        engine.provide(render);
        engine.provide(physics);
    }
    ~RenderTest() override { engine.shutdown(); }

    Scene& scene() { return engine.scene(); }
    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) {
            engine.tick(1.0f / 60);
        }
    }
    // At `position` looking along +z unless turned.
    Camera& camera(Vec3 position = {}, Quat rotation = {}, const std::string& name = "Camera") {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        o.transform().setRotation(rotation);
        return o.addComponent<Camera>();
    }
    MeshRenderer& cube(Vec3 position, Color color = {}, const std::string& name = "Cube") {
        GameObject& o = scene().createObject(name);
        o.transform().setPosition(position);
        auto& r = o.addComponent<MeshRenderer>();
        r.materials = {colored(color)};
        return r;
    }
    VisibilityProbe& probe(GameObject& object) {
        auto& p = object.addComponent<VisibilityProbe>();
        p.sink = &events;
        return p;
    }
    const RenderPass& pass(std::size_t index = 0) { return render.lastFrame().passes.at(index); }
    // Instances over all opaque batches of the first pass.
    int opaqueInstances() {
        int count = 0;
        for (const DrawBatch& b : pass().opaque) {
            count += static_cast<int>(b.instances.size());
        }
        return count;
    }
};

inline Material colored(Color color) {
    Material m;
    m.color = color;
    return m;
}

inline Vec3 translationOf(const Mat4& m) {
    return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
}

}  // namespace cr::rendertest
