#pragma once
// Shared pieces of the core tests: a journal that components write their hooks into, a probe
// component that notes every hook, a service that notes the engine phases, and a fixture with a
// quiet log and a live engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace cr::test {

// Lines such as "A.start", in the order they happened.
struct Journal {
    std::vector<std::string> lines;

    void note(std::string line) { lines.push_back(std::move(line)); }

    // The lines so far, then a fresh page.
    std::vector<std::string> take() { return std::exchange(lines, {}); }

    // The lines so far whose hook (the part after the first dot) is one of `hooks`, then a
    // fresh page.
    std::vector<std::string> take(std::initializer_list<std::string_view> hooks) {
        std::vector<std::string> kept;
        for (auto& line : take()) {
            std::string_view hook(line);
            hook.remove_prefix(std::min(hook.size(), hook.find('.') + 1));
            hook = hook.substr(0, hook.find(' '));
            for (std::string_view wanted : hooks) {
                if (hook == wanted) {
                    kept.push_back(line);
                    break;
                }
            }
        }
        return kept;
    }
};

// Notes "<label>.<hook>" for every hook, then runs what `then[hook]` asks for.
class Probe : public Behaviour {
public:
    Probe(Journal& journal, std::string label) : label(std::move(label)), journal_(&journal) {}

    std::string label;
    std::map<std::string, std::function<void(Probe&)>, std::less<>> then;

    void onCreate() override { hook("created"); }
    void onEnable() override { hook("enabled"); }
    void start() override { hook("start"); }
    void fixedUpdate() override { hook("step"); }
    void update() override { hook("update"); }
    void lateUpdate() override { hook("late"); }
    void onGui() override { hook("gui"); }
    void onDisable() override { hook("disabled"); }
    void onDestroy() override { hook("destroyed"); }
    void onApplicationQuit() override { hook("quit"); }

    void Ping() { hook("Ping"); }
    void Count(int n) { note("Count " + std::to_string(n)); }
    void Say(const std::string& text) { note("Say " + text); }

    void note(const std::string& what) { journal_->note(label + "." + what); }
    Journal& journal() const { return *journal_; }

    // A template, so that test classes derived from the probe keep its operations.
    template <class Self>
    static void describe(Describe<Self>& d) {
        d.operation("Ping", static_cast<void (Self::*)()>(&Probe::Ping))
            .operation("Count", static_cast<void (Self::*)(int)>(&Probe::Count))
            .operation("Say", static_cast<void (Self::*)(const std::string&)>(&Probe::Say));
    }

private:
    void hook(const std::string& name) {
        note(name);
        if (auto it = then.find(name); it != then.end()) {
            it->second(*this);
        }
    }
    Journal* journal_;
};

// Notes each engine phase as "svc.<phase>".
class PhaseRecorder : public EngineService {
public:
    explicit PhaseRecorder(Journal& journal) : journal_(journal) {}
    int steps = 0;

    void beginFrame(Engine&) override { journal_.note("svc.begin"); }
    void physicsStep(Engine&, float stepSeconds) override {
        ++steps;
        journal_.note("svc.physics " + std::to_string(stepSeconds).substr(0, 4));
    }
    void draw(Engine&) override { journal_.note("svc.draw"); }
    void endOfFrame(Engine&) override { journal_.note("svc.end"); }
    void sceneUnloading(Engine&, Scene& scene) override {
        journal_.note("svc.unloading " + scene.name());
    }
    void sceneLoaded(Engine&, Scene& scene) override {
        journal_.note("svc.loaded " + scene.name());
    }

private:
    Journal& journal_;
};

// Adds a component that needs constructor arguments (the engine's own addComponent<T> cannot).
template <class T, class... Args>
T& attach(GameObject& object, Args&&... args) {
    return static_cast<T&>(
        object.addComponent(std::make_unique<T>(std::forward<Args>(args)...), classInfoOf<T>()));
}

class CoreTest : public ::testing::Test {
protected:
    // One frame of exactly one physics step, so hook logs read frame by frame.
    static constexpr float kStepFrame = Time::kStepSeconds;

    Scene& scene() { return engine.scene(); }

    Probe& probe(GameObject& object, std::string label, bool enabled = true) {
        auto made = std::make_unique<Probe>(journal, std::move(label));
        made->setEnabled(enabled);
        return static_cast<Probe&>(object.addComponent(std::move(made), classInfoOf<Probe>()));
    }

    void run(int frames, float seconds = kStepFrame) {
        for (int i = 0; i < frames; ++i) {
            engine.tick(seconds);
        }
    }

    // Runs `frames` frames and returns, for every line noted with `hook`, the frame it was
    // noted in (the first frame run here is 1).
    std::vector<int> framesNoting(std::string_view hook, int frames, float seconds) {
        std::vector<int> found;
        journal.take();
        for (int frame = 1; frame <= frames; ++frame) {
            engine.tick(seconds);
            for (std::size_t i = 0; i < journal.take({hook}).size(); ++i) {
                found.push_back(frame);
            }
        }
        return found;
    }

    // Declared before the engine: components still write to them while the engine shuts down.
    Log log{false};
    Journal journal;
    Engine engine{log};
};

}  // namespace cr::test
