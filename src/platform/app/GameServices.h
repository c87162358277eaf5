#pragma once
// Every engine service a game run needs, built and provided in one place, in the order the
// frame phases rely on. The runner adds a window on top; the test kits use it as it is.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "platform/ads/AdPlatform.h"
#include "platform/app/App.h"
#include "platform/app/InputFeed.h"
#include "platform/app/StoreFlush.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecorder.h"
#include "platform/input/KeyBindings.h"
#include "platform/input/PadBindings.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderService.h"
#include "platform/render/ScreenCapture.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Gui.h"
#include "platform/ui/KeyButtons.h"
#include "platform/ui/PadButtons.h"
#include "platform/ui/UiService.h"

namespace cr {

struct GameServicesSettings {
    std::filesystem::path contentRoot;
    std::filesystem::path settingsFile;
    BuildList buildList;
    std::uint64_t seed = 1;
    AudioOutput audioOutput = AudioOutput::Silent;
    AudioDeviceOpener audioDevice;           // for a Device output: the window module's speaker
    InputSource* inputSource = nullptr;      // none: no input
    InputRecorder* inputRecorder = nullptr;  // none: nothing recorded
    KeyBindings keyBindings;                 // keys that press on-screen buttons
    PadBindings padBindings;                 // the game pad's buttons, keys and axes
    // The game's component classes; the platform's own are registered first.
    std::function<void(ComponentRegistry&)> registerComponents;
    // Off only to measure what drawing costs a frame: every real run has the render service.
    bool renderService = true;
};

class GameServices {
public:
    GameServices(Log& log, GameServicesSettings settings);
    // Shuts the engine down while every service its components call is still there.
    ~GameServices() { engine.shutdown(); }
    // The window's size in pixels, as the canvas and the GUI see it.
    Vec2 screenVector() const {
        const ScreenSize s = app.screenSize();
        return {static_cast<float>(s.width), static_cast<float>(s.height)};
    }
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // Declared in the order they are built: audio and physics outlive the engine, whose
    // unloading components still talk to them.
    Audio audio;
    PhysicsWorld physics;
    Engine engine;
    SettingsStore store;
    StoreFlush storeFlush;
    AdPlatform ads;
    Input input;
    InputFeed inputFeed;
    App app;
    ScreenCapture capture;  // requests wait here for the window's next frame
    UiService ui;
    Gui gui;
    KeyButtons keyButtons;
    PadButtons padButtons;
    RenderService render;  // headless too: visibility and particles need it; no backend there
    ComponentRegistry registry;
    SceneLoader loader;
    SceneManager scenes;
};

// Provides the services to their engine in the frame order, with the reason for each place;
// the constructor calls it, so a game run and a test kit get the same order.
void provideInFrameOrder(GameServices& services, bool renderService);

}  // namespace cr
