#include "platform/app/GameRunner.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string_view>
#include <thread>

#include "platform/app/AdOverlayView.h"
#include "platform/app/App.h"
#include "platform/app/CommandLine.h"
#include "platform/app/GameServices.h"
#include "platform/app/WindowSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/MemoryPolicy.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/KeyCode.h"
#include "platform/input/PadBindings.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsTool.h"
#include "platform/ui/UiService.h"

#ifndef CR_CONTENT_DIR
#define CR_CONTENT_DIR "content"
#endif

namespace cr {

namespace {

// What the runner tells the terminal goes through C streams: a run sets up no iostreams.
void say(std::FILE* to, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), to);
}

void complain(std::string_view what) {
    say(stderr, "checkpoint-rush: " + std::string(what) + "\n");
}

// The settings tool writes to ostreams: these sit on the C streams, made only when it runs.
class CStreamOut : public std::streambuf {
public:
    explicit CStreamOut(std::FILE* to) : to_(to) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        return std::fputc(c, to_);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        return static_cast<std::streamsize>(
            std::fwrite(text, 1, static_cast<std::size_t>(count), to_));
    }
    int sync() override { return std::fflush(to_); }

private:
    std::FILE* to_;
};

int runSettingsToolOnTerminal(const std::vector<std::string>& args, Log& log) {
    CStreamOut outBuffer(stdout);
    CStreamOut errBuffer(stderr);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    const int code = runSettingsTool(args, out, err, log);
    out.flush();
    err.flush();
    return code;
}

constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
constexpr float kLongestWindowFrame = 0.1f;
constexpr double kWindowFrameSeconds = 1.0 / 60.0;  // when vsync does not pace the loop
#ifdef __EMSCRIPTEN__
constexpr bool kPageRun = true;  // the web page: its frame callback runs the loop
#else
constexpr bool kPageRun = false;
#endif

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

// Set by SIGINT or SIGTERM: the only state a signal handler may touch. The loop ends at the
// end of the frame in which it was set, so the run still flushes, records and sums up.
volatile std::sig_atomic_t stopSignalled = 0;

extern "C" void onStopSignal(int) {
    stopSignalled = 1;
}

// A second signal of the same kind kills as usual, for a run that no longer answers.
void handleStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

struct RunLimits {
    std::optional<double> seconds;
    std::optional<long> frames;
    bool fixedStep = false;  // headless: time is frames times the fixed frame time
    const AutoplaySource* autoplay = nullptr;  // ends the run when it is done
    bool reached(const Engine& engine) const {
        if (autoplay != nullptr && autoplay->end()) {
            return true;
        }
        const Time& time = engine.time();
        if (frames && time.frameCount() >= *frames) {
            return true;
        }
        if (!seconds) {
            return false;
        }
        // Counted in frames when the step is fixed, so a sum of rounded steps never adds or
        // drops a frame.
        return fixedStep ? time.frameCount() >= framesFor(*seconds)
                         : time.realTime() >= *seconds - 1e-9;
    }
    static std::int64_t framesFor(double seconds) {
        return static_cast<std::int64_t>(std::ceil(seconds / kHeadlessFrameSeconds - 1e-6));
    }
};

double runSeconds(const Engine& engine, bool fixedStep) {
    // frames/60 is exact where a sum of 1/60 steps is not.
    return fixedStep ? static_cast<double>(engine.time().frameCount()) / 60.0
                     : engine.time().realTime();
}

// Refused before the run rather than after it, when the recorded input would be lost.
std::string checkRecordPath(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        return "--record " + file.string() + ": is a folder";
    }
    const bool existed = std::filesystem::exists(file, ec);
    {
        std::ofstream probe(file, std::ios::app);
        if (!probe) {
            return "--record " + file.string() + ": cannot be written";
        }
    }
    if (!existed) {
        std::filesystem::remove(file, ec);
    }
    return {};
}

// Taken before the engine shuts down, while the last scene is live: the game's entries
// describe that scene, whose components are gone once it unloads.
nlohmann::json takeSummary(Engine& engine, const SceneManager& scenes, const GameSetup& setup,
                           bool fixedStep) {
    nlohmann::json summary = {{"scene", scenes.currentName()},
                              {"frames", engine.time().frameCount()},
                              {"seconds", runSeconds(engine, fixedStep)}};
    if (setup.addToSummary) {
        setup.addToSummary(engine, summary);
    }
    return summary;
}

Vec2 screenVector(ScreenSize size) {
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

// What a window shows and how it captures: the drawing, and what goes over the 3D view.
struct WindowDrawing {
    FrameDrawing& screen;
    FrameDrawing::Overlays overlays;
    AdOverlayView& ads;  // its close button takes taps
    GraphicsLevel graphics = GraphicsLevel::Automatic;
};

// The stored graphics setting; a value that is no level reads as automatic.
GraphicsLevel storedGraphicsLevel(const SettingsStore& store, Log& log) {
    const int stored =
        store.getInt(kGraphicsQualityKey, static_cast<int>(GraphicsLevel::Automatic));
    if (auto level = graphicsLevelFromStored(stored)) {
        return *level;
    }
    log.warning(std::string(kGraphicsQualityKey) + " is " + std::to_string(stored) +
                ", which is no graphics level (0 to 3): automatic is used");
    return GraphicsLevel::Automatic;
}

// The window's detail as the graphics setting chooses it, and the readout F3 puts in the
// window's title: frames a second and the level drawn at, once a second.
class WindowQuality {
public:
    WindowQuality(GameWindow& window, FrameDrawing& screen, GraphicsLevel level)
        : window_(window), screen_(screen), governor_(level) {
        apply();
    }
    // The work of one drawn frame, in seconds, and the wall time since the last.
    void frame(double workSeconds, double wallSeconds, bool toggleReadout) {
        if (governor_.frame(workSeconds)) {
            apply();
        }
        if (toggleReadout) {
            readout_ = !readout_;
            if (!readout_) {
                window_.setTitle("Checkpoint Rush");
            }
            shownFrames_ = 0;
            shownSeconds_ = 0;
        }
        if (!readout_) {
            return;
        }
        ++shownFrames_;
        shownSeconds_ += wallSeconds;
        if (shownSeconds_ >= 1.0) {
            const GraphicsDetail d = governor_.detail();
            const long fps = std::lround(static_cast<double>(shownFrames_) / shownSeconds_);
            window_.setTitle("Checkpoint Rush - " + std::to_string(fps) + " fps, " +
                             std::string(graphicsLevelName(governor_.level())) + ", scale " +
                             std::to_string(static_cast<int>(std::lround(d.renderScale * 100))) +
                             "%");
            shownFrames_ = 0;
            shownSeconds_ = 0;
        }
    }

private:
    void apply() {
        const GraphicsDetail d = governor_.detail();
        screen_.setDetail(d.renderScale, d.shadowMapSize);
    }

    GameWindow& window_;
    FrameDrawing& screen_;
    QualityGovernor governor_;
    bool readout_ = false;
    int shownFrames_ = 0;
    double shownSeconds_ = 0;
};

// The frame the render service drew last, when there is one.
const RenderFrame* lastFrame(Engine& engine) {
    auto* render = engine.find<RenderService>();
    return render != nullptr ? &render->lastFrame() : nullptr;
}

void takeCaptures(Engine& engine, GameServices& game, FrameDrawing* drawing,
                  const FrameDrawing::Overlays& overlays, Vec2 screen, PixelSize drawable) {
    for (const CaptureRequest& request : game.capture.takeRequests()) {
        CaptureResult result{request.path, false, "no drawing in a headless run"};
        if (drawing != nullptr) {
            result = drawing->capture(request, lastFrame(engine), overlays, screen, drawable);
        }
        if (result.written) {
            engine.log().info("screen capture written to " + result.path);
        } else {
            engine.log().warning("screen capture not written: " + result.error);
        }
        game.capture.report(result);
    }
}

// A replay behind the wall clock leaves at most this many frames in a row undrawn, so a
// machine too slow to keep up still shows the drive.
constexpr int kMostUndrawnFrames = 4;

// One frame in the window: its events, the tick, then, when `drawn`, the overlays, the
// captures and the swap.
void windowFrame(Engine& engine, GameServices& game, GameWindow& window, bool windowFeedsInput,
                 const WindowDrawing& drawing, float seconds, bool drawn) {
    App& app = game.app;
    if (!windowFeedsInput) {
        // A replay feeds the game; the window's own events are still read for its close
        // button.
        window.input().poll(engine.time().frameCount());
    }
    if (auto request = app.takeResolutionRequest()) {
        window.resize(*request, app.fullScreenRequested());
    }
    window.setSleepAllowed(app.sleepTimeout() != App::kNeverSleep);
    // The canvas and the view follow the window as it is resized.
    app.setScreenSize(window.size());
    const PixelSize drawable = window.drawableSize();
    if (drawn) {
        drawing.screen.beginFrame(drawable);
    } else {
        game.render.setBackend(nullptr);  // the game goes on as it would, unseen
    }
    engine.tick(seconds);
    if (engine.get<Input>().getKeyDown(Key::F11)) {
        window.toggleFullScreen();
    }
    const Vec2 screen = screenVector(app.screenSize());
    drawing.ads.handleInput(engine.get<Input>(), screen);
    if (drawn) {
        drawing.screen.drawOverlays(drawing.overlays, screen, drawable);
        // The offscreen driver's window has a single buffer: captures read before the swap.
        takeCaptures(engine, game, &drawing.screen, drawing.overlays, screen, drawable);
        window.present();
    } else if (drawing.screen.ok()) {
        game.render.setBackend(&drawing.screen.backend());
    }
}

// The last frame again, written to `path`: in the window's context, or headless in an
// offscreen one opened just for it. False (with a line on stderr) when it cannot be done.
bool writeFinalScreenshot(const std::string& path, Engine& engine, GameServices& game,
                          const WindowDrawing* drawing, GameWindow* window,
                          const FrameDrawing::Overlays& overlays,
                          const std::filesystem::path& content, Log& log) {
    const Vec2 screen = screenVector(game.app.screenSize());
    CaptureRequest request{path, 1};
    CaptureResult result;
    if (drawing != nullptr && window != nullptr) {
        result = drawing->screen.capture(request, lastFrame(engine), overlays, screen,
                                         window->drawableSize());
    } else {
        std::string error;
        const ScreenSize size = game.app.screenSize();
        WindowSystem* system = loadWindowSystem(error);
        std::unique_ptr<FrameDrawing> offscreen;
        if (system != nullptr) {
            offscreen = system->openOffscreen({size.width, size.height}, log, content, error);
        }
        if (!offscreen) {
            complain("cannot write the screenshot " + path + ": no GL context for drawing (" +
                     error + ")");
            return false;
        }
        if (!offscreen->ok()) {
            complain("cannot write the screenshot " + path + ": " + offscreen->error());
            return false;
        }
        result = offscreen->capture(request, lastFrame(engine), overlays, screen,
                                    {size.width, size.height});
    }
    if (!result.written) {
        complain(result.error);
        return false;
    }
    say(stdout, "screenshot: " + path + "\n");
    std::fflush(stdout);
    return true;
}

}  // namespace

// Everything a run holds from its start to its summary, in one place, so that a host that owns
// the loop (the web page's frame callback) can step it a frame at a time.
struct GameRun::State {
    explicit State(GameSetup gameSetup) : setup(std::move(gameSetup)) {}

    GameSetup setup;  // a copy: the page's run outlives the caller's
    Options options;
    Log log;
    std::filesystem::path content;
    std::unique_ptr<ScriptedInput> script;
    std::unique_ptr<GameWindow> window;
    WindowSystem* windowSystem = nullptr;
    InputRecorder recorder;
    std::optional<GameServices> game;  // made once the settings are known; goes before them
    std::unique_ptr<AutoplaySource> autoplay;
    std::optional<AdOverlayView> adView;
    FrameDrawing::Overlays overlays;
    std::optional<WindowDrawing> drawing;
    std::optional<WindowQuality> quality;  // with a window: its detail and the F3 readout
    RunLimits limits;
    // How a window's frames are timed. A normal run steps by the real time of each frame; a
    // replay steps by the times it was recorded with, so it plays the same drive at any frame
    // rate, and on the desktop keeps to the recording's clock by leaving frames undrawn when
    // it falls behind.
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last;
    double replayedSeconds = 0;  // the recording's clock, from the first frame
    int undrawn = 0;
};

GameRun::GameRun(const GameSetup& setup) : state_(std::make_unique<State>(setup)) {}

GameRun::~GameRun() = default;

bool GameRun::windowed() const {
    return state_->drawing.has_value();
}

Engine& GameRun::engine() {
    return state_->game->engine;
}

std::unique_ptr<GameRun> GameRun::start(const std::vector<std::string>& args,
                                        const GameSetup& setup, int& exitCode) {
    std::unique_ptr<GameRun> run(new GameRun(setup));
    exitCode = run->prepare(args);
    if (exitCode >= 0) {
        return nullptr;
    }
    return run;
}

int GameRun::prepare(const std::vector<std::string>& args) {
    State& run = *state_;
    const GameSetup& setup = run.setup;
    keepFreedMemory();
    ParsedOptions parsed = parseCommandLine(args);
    if (!parsed.error.empty()) {
        complain(parsed.error);
        say(stderr, usageText());
        return 2;
    }
    run.options = parsed.options;
    const Options& options = run.options;
    if (options.recordFile) {
        if (std::string problem = checkRecordPath(*options.recordFile); !problem.empty()) {
            complain(problem);
            return 2;
        }
    }
    if (options.help) {
        say(stdout, usageText());
        return 0;
    }
    if (options.autoplay && !setup.makeAutoplay) {
        complain("--autoplay: this build has no player to run");
        return 2;
    }
    Log& log = run.log;
    log.setEchoLevel(options.logLevel);
    if (options.settingsArgs) {
        return runSettingsToolOnTerminal(*options.settingsArgs, log);
    }

    // Before anything slow, so a stop asked for during start-up still ends the run cleanly.
    handleStopSignals();
    std::filesystem::path dataDir =
        options.dataDir ? std::filesystem::path(*options.dataDir) : defaultDataFolder();
    log.openFile(dataDir / "checkpoint-rush.log");
    run.content = contentRoot();
    const std::filesystem::path& content = run.content;
    std::string error;
    BuildList buildList = BuildList::load(content / "build.json", error);
    if (!error.empty()) {
        complain(error);
        return 2;
    }

    // Optional: content without it has no keys on its buttons.
    KeyBindingsResult keys;
    if (std::error_code absent; std::filesystem::exists(content / "input" / "keys.json", absent)) {
        keys = loadKeyBindings(content / "input" / "keys.json");
        if (!keys.ok()) {
            complain(keys.error);
            return 2;
        }
    }

    // Optional too: content without it leaves a pad unused.
    PadBindingsResult pad;
    if (std::error_code absent; std::filesystem::exists(content / "input" / "pad.json", absent)) {
        pad = loadPadBindings(content / "input" / "pad.json");
        if (!pad.ok()) {
            complain(pad.error);
            return 2;
        }
    }

    if (options.inputFile) {
        TimelineResult timeline = ScriptedInput::load(*options.inputFile);
        if (!timeline.ok()) {
            complain(timeline.error);
            return 2;
        }
        run.script = std::make_unique<ScriptedInput>(std::move(timeline.timeline),
                                                     std::move(timeline.frameTimes));
    }

    // The window module is loaded only here, when a display is there to open a window on.
    const ScreenSize requestedSize =
        options.size ? ScreenSize{options.size->width, options.size->height} : ScreenSize{};
    if (!options.headless) {
        if (!displayNamed()) {
            log.warning("no display; running headless");
        } else if ((run.windowSystem = loadWindowSystem(error)) == nullptr) {
            log.warning(error + "; running headless");
        } else {
            run.window =
                run.windowSystem->openWindow("Checkpoint Rush", requestedSize, log, content, error);
            if (!run.window) {
                log.warning(error + "; running headless");
            }
        }
    }
    GameWindow* window = run.window.get();

    GameServicesSettings settings;
    settings.contentRoot = content;
    settings.settingsFile = settingsFileIn(dataDir);
    settings.buildList = std::move(buildList);
    settings.seed = options.seed;
    settings.audioOutput = window ? AudioOutput::Device : AudioOutput::Silent;
    if (window) {
        settings.audioDevice = [windowSystem = run.windowSystem](std::string& why) {
            return windowSystem->openAudio(why);
        };
    }
    settings.inputSource = run.script ? static_cast<InputSource*>(run.script.get())
                           : window   ? &window->input()
                                      : nullptr;
    settings.inputRecorder = options.recordFile ? &run.recorder : nullptr;
    settings.keyBindings = std::move(keys.bindings);
    settings.padBindings = std::move(pad.bindings);
    settings.registerComponents = setup.registerComponents;
    GameServices& game = run.game.emplace(log, std::move(settings));
    Engine& engine = game.engine;
    SceneManager& scenes = game.scenes;
    if (options.autoplay) {
        AutoplayRequest request;
        request.levels = options.levels;
        request.printLine = [](std::string_view line) {
            say(stdout, std::string(line) + "\n");
            std::fflush(stdout);
        };
        run.autoplay = setup.makeAutoplay(game, request, error);
        if (!run.autoplay) {
            complain(error);
            engine.shutdown();
            return 2;
        }
        // It plays as a recording would: through the feed, so --record keeps its events.
        game.inputFeed.setSource(run.autoplay.get());
    }
    game.app.setScreenSize(window ? window->size() : requestedSize);
    if (window) {
        // Only addresses the app has already checked as http(s) get here; the window hands
        // them to the desktop's browser without a shell.
        game.app.setUrlOpener([&log, window](const std::string& url) {
            if (std::string why; !window->openUrl(url, why)) {
                log.warning("cannot open " + url + ": " + why);
            }
        });
        if (window->drawing().ok()) {
            game.render.setBackend(&window->drawing().backend());
        }
    }

    std::string startError = scenes.loadNow(options.scene.value_or("0"));
    if (!startError.empty()) {
        complain(startError);
        // Now, while the services it calls on the way down still exist.
        engine.shutdown();
        return 2;
    }
    // A replay is stepped by its recorded times, in a window as headless: counted in frames
    // when those are all the fixed headless frame, as a headless run is. The page steps the
    // autoplay by that fixed frame too, so that it plays as the headless game does.
    const bool fixedStep =
        run.script ? run.script->frameTimes().allDefault() : !window || (kPageRun && run.autoplay);
    run.limits = RunLimits{options.seconds, options.frames, fixedStep, run.autoplay.get()};
    if (run.script && options.stopAfterInput) {
        // A last event in the largest frame there is: the frame count cannot go past it.
        const long lastEvent = run.script->lastFrame();
        const long end = lastEvent < std::numeric_limits<long>::max() ? lastEvent + 1 : lastEvent;
        run.limits.frames = run.limits.frames ? std::min(*run.limits.frames, end) : end;
    }
    AdOverlayView& adView = run.adView.emplace(game.ads);
    run.overlays = [&game, &adView](UiPainter& painter, Vec2 screen) {
        paintOverlays(game.ui, game.engine.scene(), adView, painter, screen);
    };
    if (window) {
        run.drawing.emplace(WindowDrawing{window->drawing(), run.overlays, adView,
                                          storedGraphicsLevel(game.store, log)});
        run.quality.emplace(*window, run.drawing->screen, run.drawing->graphics);
    }
    run.start = run.last = std::chrono::steady_clock::now();
    return -1;
}

bool GameRun::frame() {
    using Clock = std::chrono::steady_clock;
    State& run = *state_;
    Engine& engine = run.game->engine;
    GameWindow* window = run.window.get();
    if (engine.quitRequested() || run.limits.reached(engine) || stopSignalled ||
        (window != nullptr && window->closeRequested())) {
        return false;
    }
    const ScriptedInput* replay = run.script.get();
    const long frameNumber = static_cast<long>(engine.time().frameCount());
    if (!run.drawing) {
        engine.tick(replay != nullptr ? replay->frameSeconds(frameNumber) : kHeadlessFrameSeconds);
        takeCaptures(engine, *run.game, nullptr, {}, {}, {});
        return true;
    }
    const Clock::time_point now = Clock::now();
    const float realSeconds = std::chrono::duration<float>(now - run.last).count();
    float seconds = std::min(realSeconds, kLongestWindowFrame);
    run.last = now;
    bool drawn = true;
    if (replay != nullptr) {
        seconds = replay->frameSeconds(frameNumber);
        // The page draws every frame its browser asks for; it is never behind.
        if constexpr (!kPageRun) {
            const double behind =
                std::chrono::duration<double>(now - run.start).count() - run.replayedSeconds;
            drawn = behind < seconds || run.undrawn >= kMostUndrawnFrames;
            run.undrawn = drawn ? 0 : run.undrawn + 1;
        }
        run.replayedSeconds += seconds;
    } else if (run.limits.fixedStep) {
        seconds = kHeadlessFrameSeconds;
    }
    windowFrame(engine, *run.game, *window, !run.script && !run.autoplay, *run.drawing, seconds,
                drawn);
    if (drawn) {
        run.quality->frame(std::chrono::duration<double>(Clock::now() - now).count(), realSeconds,
                           engine.get<Input>().getKeyDown(Key::F3));
    }
    if constexpr (!kPageRun) {
        // The browser paces the page's frames; the desktop's are paced here.
        if (drawn && run.options.frameDelayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(run.options.frameDelayMs));
        }
        if (replay != nullptr) {
            // Never ahead of the recording's clock.
            std::this_thread::sleep_until(run.start +
                                          std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(run.replayedSeconds)));
            return true;
        }
        const double spent = std::chrono::duration<double>(Clock::now() - now).count();
        if (spent < kWindowFrameSeconds) {
            // Whole milliseconds, as the frame pacing always slept.
            std::this_thread::sleep_for(std::chrono::milliseconds(
                static_cast<long>((kWindowFrameSeconds - spent) * 1000.0)));
        }
    }
    return true;
}

int GameRun::finish(int code) {
    State& run = *state_;
    GameServices& game = *run.game;
    Engine& engine = game.engine;
    const Options& options = run.options;
    WindowDrawing* drawing = run.drawing ? &*run.drawing : nullptr;
    if (options.screenshotFile &&
        !writeFinalScreenshot(*options.screenshotFile, engine, game, drawing, run.window.get(),
                              run.overlays, run.content, run.log)) {
        code = 1;
    }
    game.render.setBackend(nullptr);  // the drawing goes before the services do
    const nlohmann::json summary =
        takeSummary(engine, game.scenes, run.setup, run.limits.fixedStep);
    engine.shutdown();
    // Said by the store when it first failed; the exit code tells a script afterwards.
    const bool progressLost = game.store.isDirty();
    if (options.recordFile) {
        SaveResult saved = run.recorder.save(*options.recordFile);
        if (!saved.ok()) {
            complain(saved.error);
            code = code == 0 ? 1 : code;
        }
    }
    say(stdout, summary.dump() + "\n");
    std::fflush(stdout);
    if (run.autoplay) {
        if (const std::optional<AutoplayEnd> end = run.autoplay->end(); end && end->exitCode != 0) {
            if (!end->message.empty()) {
                complain(end->message);
            }
            code = code == 0 ? end->exitCode : code;
        }
    }
    if (progressLost && code == 0) {
        code = 1;
    }
    return code;
}

int runGame(const std::vector<std::string>& args, const GameSetup& setup) {
    int code = 0;
    std::unique_ptr<GameRun> run = GameRun::start(args, setup, code);
    if constexpr (kPageRun) {
        // The page owns the loop: the run goes on in its frame callback after this returns,
        // and the page hears the exit code at the end, also of a run that never started.
        return runInPage(std::move(run), code);
    }
    if (!run) {
        return code;
    }
    while (run->frame()) {
    }
    return run->finish(0);
}

}  // namespace cr
