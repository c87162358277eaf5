#pragma once
// A live engine with input, the UI service and a scene loaded from JSON text, plus small
// components that note the calls and pointer events they receive.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Gui.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiService.h"

namespace cr::uitest {

// The panel side of button bindings: notes every call it gets, in order.
class Recorder : public Behaviour {
public:
    std::vector<std::string> calls;

    void OnbuttonClick(std::string name) { calls.push_back(name); }
    void Select(int level) { calls.push_back("select " + std::to_string(level)); }
    void Ping() { calls.push_back("ping"); }

    static void describe(Describe<Recorder>& d) {
        d.operation("OnbuttonClick", &Recorder::OnbuttonClick)
            .operation("Select", &Recorder::Select)
            .operation("Ping", &Recorder::Ping);
    }
};

// Another component with a "Ping", to see which one a binding picks.
class Other : public Behaviour {
public:
    int pings = 0;
    void Ping() { ++pings; }
    static void describe(Describe<Other>& d) { d.operation("Ping", &Other::Ping); }
};

// Hears pointers on its object, as a hold-to-drive control would.
class HoldProbe : public Behaviour, public PointerHandler {
public:
    std::vector<std::string> events;
    void onPointerDown(const PointerEventData& e) override { note("down", e); }
    void onPointerUp(const PointerEventData& e) override { note("up", e); }
    void onPointerClick(const PointerEventData& e) override { note("click", e); }

private:
    void note(const char* what, const PointerEventData& e) {
        events.push_back(std::string(what) + " " + std::to_string(e.pointerId));
    }
};

class UiFixture {
public:
    UiFixture()
        : log_(false),
          engine_(log_),
          input_(&log_),
          ui_(engine_, [this] { return screen; }),
          gui_([this] { return screen; }) {
        engine_.provide(input_);
        engine_.provide(ui_);
        engine_.provide(gui_);  // its quads are painted over the canvas
        registerUiComponents(registry_);
        registry_.add<Recorder>().add<Other>().add<HoldProbe>();
    }
    ~UiFixture() { engine_.shutdown(); }

    // Loads the scene and makes it current; the error text, empty on success.
    std::string load(const std::string& json) {
        SceneLoader loader(registry_, CR_TEST_DIR);
        SceneLoadResult result = loader.loadText(engine_, json, "ui.json", "UiTest", 1);
        if (result.scene) {
            engine_.setScene(std::move(result.scene));
        }
        return result.error;
    }

    void frame(std::vector<InputEvent> events = {}) {
        input_.beginFrame(events, 1.0f / 60.0f);
        engine_.tick(1.0f / 60.0f);
    }
    void touch(int finger, TouchPhase phase, Vec2 at) { frame({TouchEvent{finger, phase, at}}); }
    // A finger down in one frame and up in the next.
    void tap(Vec2 at, int finger = 1) {
        touch(finger, TouchPhase::Began, at);
        touch(finger, TouchPhase::Ended, at);
    }

    GameObject& object(const std::string& path) {
        GameObject* found = engine_.scene().find(path);
        if (found == nullptr) {
            throw std::runtime_error("no object " + path);
        }
        return *found;
    }
    template <class T>
    T& component(const std::string& path) {
        T* found = object(path).getComponent<T>();
        if (found == nullptr) {
            throw std::runtime_error("no such component on " + path);
        }
        return *found;
    }
    Vec2 centerOf(const std::string& path) { return ui_.rectOf(object(path)).center(); }

    Engine& engine() { return engine_; }
    UiService& ui() { return ui_; }
    Input& input() { return input_; }
    Log& log() { return log_; }

    Vec2 screen{1280, 720};

private:
    Log log_;
    Engine engine_;
    Input input_;
    UiService ui_;
    Gui gui_;
    ComponentRegistry registry_;
};

}  // namespace cr::uitest
