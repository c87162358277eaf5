#include "platform/app/GameRunner.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include <SDL.h>

#include "platform/app/AdOverlayView.h"
#include "platform/app/App.h"
#include "platform/app/CommandLine.h"
#include "platform/app/GameServices.h"
#include "platform/app/SdlWindow.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/input/SdlInputSource.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsTool.h"
#include "platform/ui/SdlUiPainter.h"
#include "platform/ui/UiService.h"

#ifndef CR_CONTENT_DIR
#define CR_CONTENT_DIR "content"
#endif

namespace cr {

namespace {

constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
constexpr float kLongestWindowFrame = 0.1f;
constexpr double kWindowFrameSeconds = 1.0 / 60.0;  // when vsync does not pace the loop

std::filesystem::path contentRoot() {
    if (const char* fromEnv = std::getenv("CHECKPOINT_RUSH_CONTENT"); fromEnv && *fromEnv) {
        return fromEnv;
    }
    std::error_code ignored;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ignored);
    for (const auto& candidate :
         {exe.parent_path() / "content", exe.parent_path() / ".." / "content"}) {
        if (std::filesystem::exists(candidate / "build.json", ignored)) {
            return candidate;
        }
    }
    return CR_CONTENT_DIR;
}

struct RunLimits {
    std::optional<double> seconds;
    std::optional<long> frames;
    bool reached(const Engine& engine) const {
        const Time& time = engine.time();
        return (frames && time.frameCount() >= *frames) ||
               (seconds && time.realTime() >= *seconds - 1e-9);
    }
};

// Taken before the engine shuts down, while the last scene is live: the game's entries
// describe that scene, whose components are gone once it unloads.
nlohmann::json takeSummary(Engine& engine, const SceneManager& scenes, const GameSetup& setup) {
    nlohmann::json summary = {{"scene", scenes.currentName()},
                              {"frames", engine.time().frameCount()},
                              {"seconds", engine.time().realTime()}};
    if (setup.addToSummary) {
        setup.addToSummary(engine, summary);
    }
    return summary;
}

// What a window frame draws after the engine's tick: the canvas, then the ads over it.
struct WindowDrawing {
    UiService& ui;
    UiPainter* painter;
    AdOverlayView& ads;
};

Vec2 screenVector(ScreenSize size) {
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

int runLoop(Engine& engine, SdlWindow* window, const SdlInputSource* windowInput, App& app,
            const RunLimits& limits, const WindowDrawing& drawing) {
    if (window == nullptr) {
        while (!engine.quitRequested() && !limits.reached(engine)) {
            engine.tick(kHeadlessFrameSeconds);
        }
        return 0;
    }
    std::uint64_t last = SDL_GetPerformanceCounter();
    while (!engine.quitRequested() && !(windowInput != nullptr && windowInput->closeRequested()) &&
           !limits.reached(engine)) {
        std::uint64_t now = SDL_GetPerformanceCounter();
        float seconds =
            static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
        last = now;
        if (auto request = app.takeResolutionRequest()) {
            window->resize(*request, app.fullScreenRequested());
        }
        window->setSleepAllowed(app.sleepTimeout() != App::kNeverSleep);
        app.setScreenSize(window->size());
        engine.tick(std::min(seconds, kLongestWindowFrame));
        Vec2 screen = screenVector(app.screenSize());
        drawing.ads.handleInput(engine.get<Input>(), screen);
        window->clear();
        if (drawing.painter != nullptr) {
            drawing.ui.draw(engine.scene(), *drawing.painter);
            drawing.painter->begin(screen);
            drawing.ads.draw(*drawing.painter, screen);
            drawing.painter->end();
        }
        window->present();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
        if (spent < kWindowFrameSeconds) {
            SDL_Delay(static_cast<Uint32>((kWindowFrameSeconds - spent) * 1000.0));
        }
    }
    return 0;
}

}  // namespace

int runGame(const std::vector<std::string>& args, const GameSetup& setup) {
    ParsedOptions parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << "checkpoint-rush: " << parsed.error << "\n" << usageText();
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    Log log;
    if (options.settingsArgs) {
        return runSettingsTool(*options.settingsArgs, std::cout, std::cerr, log);
    }

    std::filesystem::path dataDir =
        options.dataDir ? std::filesystem::path(*options.dataDir) : defaultDataFolder();
    log.openFile(dataDir / "checkpoint-rush.log");
    std::filesystem::path content = contentRoot();
    std::string error;
    BuildList buildList = BuildList::load(content / "build.json", error);
    if (!error.empty()) {
        std::cerr << "checkpoint-rush: " << error << "\n";
        return 2;
    }

    // Optional: content without it has no keys on its buttons.
    KeyBindingsResult keys;
    if (std::error_code absent; std::filesystem::exists(content / "input" / "keys.json", absent)) {
        keys = loadKeyBindings(content / "input" / "keys.json");
        if (!keys.ok()) {
            std::cerr << "checkpoint-rush: " << keys.error << "\n";
            return 2;
        }
    }

    std::unique_ptr<ScriptedInput> script;
    if (options.inputFile) {
        TimelineResult timeline = ScriptedInput::load(*options.inputFile);
        if (!timeline.ok()) {
            std::cerr << "checkpoint-rush: " << timeline.error << "\n";
            return 2;
        }
        script = std::make_unique<ScriptedInput>(std::move(timeline.timeline));
    }

    std::unique_ptr<SdlWindow> window;
    if (!options.headless) {
        window = SdlWindow::open("Checkpoint Rush", ScreenSize{}, error);
        if (!window) {
            log.warning(error + "; running headless");
        }
    }

    InputRecorder recorder;
    std::unique_ptr<SdlInputSource> windowInput;
    if (window) {
        SdlWindow* shown = window.get();
        windowInput = std::make_unique<SdlInputSource>([shown] {
            ScreenSize size = shown->size();
            return SdlInputSource::PixelSize{size.width, size.height};
        });
    }
    GameServicesSettings settings;
    settings.contentRoot = content;
    settings.settingsFile = settingsFileIn(dataDir);
    settings.buildList = std::move(buildList);
    settings.seed = options.seed;
    settings.audioOutput = window ? AudioOutput::Device : AudioOutput::Silent;
    settings.inputSource = script ? static_cast<InputSource*>(script.get()) : windowInput.get();
    settings.inputRecorder = options.recordFile ? &recorder : nullptr;
    settings.keyBindings = std::move(keys.bindings);
    settings.registerComponents = setup.registerComponents;
    GameServices game(log, std::move(settings));
    Engine& engine = game.engine;
    SceneManager& scenes = game.scenes;
    if (window) {
        // Only addresses the app has already checked as http(s) get here; SDL hands them to the
        // desktop's browser without a shell.
        game.app.setUrlOpener([&log](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0) {
                log.warning("cannot open " + url + ": " + SDL_GetError());
            }
        });
    }
    std::unique_ptr<SdlUiPainter> painter;
    if (window && window->renderer() != nullptr) {
        painter = std::make_unique<SdlUiPainter>(window->renderer(), log, content);
    }

    std::string startError = scenes.loadNow(options.scene.value_or("0"));
    if (!startError.empty()) {
        std::cerr << "checkpoint-rush: " << startError << "\n";
        // Now, while the services it calls on the way down still exist.
        engine.shutdown();
        return 2;
    }
    RunLimits limits{options.seconds, options.frames};
    AdOverlayView adView(game.ads);
    int code = runLoop(engine, window.get(), windowInput.get(), game.app, limits,
                       WindowDrawing{game.ui, painter.get(), adView});
    const nlohmann::json summary = takeSummary(engine, scenes, setup);
    engine.shutdown();
    if (options.recordFile) {
        SaveResult saved = recorder.save(*options.recordFile);
        if (!saved.ok()) {
            std::cerr << "checkpoint-rush: " << saved.error << "\n";
            code = code == 0 ? 1 : code;
        }
    }
    std::cout << summary.dump() << std::endl;
    return code;
}

}  // namespace cr
