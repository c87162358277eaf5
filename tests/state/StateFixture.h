/*
 * Joins a store and an input to an engine, then lets a test drive them frame by frame, with each
 * frame's events fed in before the tick that uses them.
 */
#pragma once
// A running engine with a real store in a fresh folder, input fed from the test, and one scene.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

namespace cr::testing {

class StateFixture {
public:
    // Process id and counter keep fixtures apart, both between test processes and within one. A
    // leftover folder from an earlier process with the same id is cleared before the store opens
    // in it.
    StateFixture()
        : folder_(std::filesystem::temp_directory_path() /
                  ("cr-state-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++))),
          log_(false),
          engine_(log_),
          store_(log_),
          input_(&log_) {
        std::filesystem::remove_all(folder_);
        store_.open(folder_ / "settings.db");
        engine_.provide(store_);
        engine_.provide(input_);
    }
    ~StateFixture() {
        // Members are destroyed in reverse order, store and input before the engine, so the engine
        // is shut down while both still exist.
        engine_.shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // One frame with these input events.
    void frame(std::vector<InputEvent> events = {}) {
        input_.beginFrame(events, 1.0f / 60.0f);
        engine_.tick(1.0f / 60.0f);
    }
    void freshScene(const std::string& name = "Test") {
        engine_.setScene(std::make_unique<Scene>(engine_, name, 1));
    }

    Engine& engine() { return engine_; }
    Scene& scene() { return engine_.scene(); }
    SettingsStore& store() { return store_; }
    Log& log() { return log_; }

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path folder_;
    Log log_;
    Engine engine_;
    SettingsStore store_;
    Input input_;
};

}  // namespace cr::testing
