#pragma once
// A running engine on the game's own services, headless: a real store in a fresh folder,
// input fed from the test, and one scene.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/GameServices.h"
#include "support/HeadlessServices.h"

namespace cr::testing {

class StateFixture {
public:
    StateFixture()
        : folder_(freshFolder("state")),
          log_(false),
          services_(log_, headlessServices(folder_, queued_)) {}
    ~StateFixture() {
        engine().shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    StateFixture(const StateFixture&) = delete;
    StateFixture& operator=(const StateFixture&) = delete;

    // One frame with these input events.
    void frame(std::vector<InputEvent> events = {}) {
        queued_.queued = std::move(events);
        engine().tick(1.0f / 60.0f);
    }
    void freshScene(const std::string& name = "Test") {
        engine().setScene(std::make_unique<Scene>(engine(), name, 1));
    }

    Engine& engine() { return services_.engine; }
    Scene& scene() { return engine().scene(); }
    SettingsStore& store() { return services_.store; }
    Log& log() { return log_; }

private:
    std::filesystem::path folder_;
    Log log_;
    QueuedInput queued_;
    GameServices services_;  // the same services, in the same order, as a game run
};

}  // namespace cr::testing
