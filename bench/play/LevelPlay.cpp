/*
 * Builds a whole game around a temporary folder, gives its input to an autopilot and steps it at a
 * fixed rate. The constructor leaves either a loaded scene or a message in error_, and frame()
 * does not tick while a message is set. The autopilot reports through a line callback that sets
 * finished_, so frame() looks at the outcome right after each tick.
 */
#include "bench/play/LevelPlay.h"

#include <unistd.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>

#include "autopilot/Autopilot.h"
#include "game/GameComponents.h"
#include "platform/app/GameServices.h"

namespace cr::bench {

namespace {

namespace fs = std::filesystem;

// The longest level with every retry the autopilot allows is well inside this.
constexpr long kMostFrames = 20L * 60 * 60;

}  // namespace

int levelNumber(const std::string& scene) {
    std::string error;
    const BuildList build = BuildList::load(fs::path(CR_CONTENT_DIR) / "build.json", error);
    int number = 0;
    // Entries that are not levels are passed over without counting: in a list of splash, A, menu,
    // B the scene B is number 2, though it stands fourth.
    for (const BuildEntry& entry : build.entries()) {
        if (entry.level) {
            ++number;
            if (entry.name == scene) {
                return number;
            }
        }
    }
    return 0;
}

LevelPlay::LevelPlay(const std::string& scene) {
    // Two plays alive at once in one process keep two stores.
    folder_ = fs::temp_directory_path() / ("cr-level-play-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(folder_);
    GameServicesSettings settings;
    settings.contentRoot = CR_CONTENT_DIR;
    settings.settingsFile = folder_ / "settings.db";
    settings.buildList = BuildList::load(fs::path(CR_CONTENT_DIR) / "build.json", error_);
    settings.registerComponents = registerGameComponents;
    if (!error_.empty()) {
        return;
    }
    const BuildEntry* entry = settings.buildList.byName(scene);
    if (entry == nullptr || !entry->level) {
        error_ = scene + ": not a level of the build list";
        return;
    }
    // Copied out first, because entry belongs to the build list inside settings, which the next
    // line moves away.
    const int index = entry->index;
    game_ = std::make_unique<GameServices>(log_, std::move(settings));
    game_->app.setScreenSize({1280, 720});
    // Only the level's own line ends the run: a car level would go on to its second layout.
    auto printLine = [this](std::string_view line) {
        // With exceptions turned off, a line that is not JSON parses to a discarded value, fails
        // is_object() and is ignored.
        const nlohmann::json said = nlohmann::json::parse(line, nullptr, false);
        if (said.is_object() && said.value("finished", false)) {
            finished_ = true;
        }
    };
    autopilot_ = std::make_unique<Autopilot>(
        Autopilot::Services{game_->engine, game_->ui, game_->scenes, game_->store},
        LevelPlan({index}), printLine);
    game_->inputFeed.setSource(autopilot_.get());
    if (std::string failed = game_->scenes.loadNow(scene); !failed.empty()) {
        error_ = failed;
    }
}

LevelPlay::~LevelPlay() {
    if (game_) {
        // The feed was given a bare pointer to the autopilot, so it is detached before teardown.
        // The game then goes before the folder, which holds its settings file.
        game_->inputFeed.setSource(nullptr);
        game_.reset();
    }
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

bool LevelPlay::frame() {
    if (!game_ || !error_.empty() || finished_) {
        return false;
    }
    game_->engine.tick(kFrameSeconds);
    ++frames_;
    // The finish line and the autopilot's end can arrive in the same tick; finished_ wins, so that
    // run is not reported as an error.
    if (const auto end = autopilot_->end(); end && !finished_) {
        error_ = end->message.empty() ? "the autopilot stopped before the finish" : end->message;
        return false;
    }
    if (frames_ >= kMostFrames) {
        // Frames are 1/60 s, so 3600 make a minute and the limit of 72,000 reads as 20.
        error_ = "not finished in " + std::to_string(kMostFrames / 3600) + " game minutes";
        return false;
    }
    return !finished_;
}

}  // namespace cr::bench
