#include "platform/app/GameServices.h"

#include "platform/app/PlatformComponents.h"

namespace cr {

namespace {

SettingsStore& opened(SettingsStore& store, const std::filesystem::path& file) {
    store.open(file);
    return store;
}

ComponentRegistry& filled(ComponentRegistry& registry,
                          const std::function<void(ComponentRegistry&)>& registerGame) {
    registerPlatformComponents(registry);
    if (registerGame) {
        registerGame(registry);
    }
    return registry;
}

}  // namespace

// The one place the frame order of the services is written: each phase of a frame (its
// beginning, the physics steps, the draw, its end, a scene's unload and load, the shutdown)
// runs over the services in the order they are provided here. The game run and every test kit
// come through here, so a component meets its services in the same order wherever it runs.
void provideInFrameOrder(GameServices& s, bool renderService) {
    Engine& engine = s.engine;
    // First: this frame's events reach the input state before anything reads it.
    engine.provide(s.inputFeed);
    if (renderService) {
        // Before the canvas: the world is drawn first, the UI over it.
        engine.provide(s.render);
    }
    // After the feed: it reads this frame's touches.
    engine.provide(s.ui);
    // After the canvas: its pass is drawn over it.
    engine.provide(s.gui);
    // After the canvas has read the touches: a key presses its button on top of them.
    engine.provide(s.keyButtons);
    // After the keys, the same way: the pad presses its buttons and keys on top of them.
    engine.provide(s.padButtons);
    // Alone in the physics steps, and its loads and unloads touch no other service: any place
    // would do.
    engine.provide(s.physics);
    // Its clock and its voices touch no other service either: any place would do.
    engine.provide(s.audio);
    // After the feed: a closing ad's callback runs before the frame's updates and sees the
    // frame's input.
    engine.provide(s.ads);
    // Last: commits what the frame wrote, after a scene switch, and at shutdown after every
    // other service has had its say.
    engine.provide(s.storeFlush);
    // Reached by type only; they take no part in the frame, so their place is free.
    engine.provide(s.input);
    engine.provide(s.app);
    engine.provide(s.capture);
    engine.provide(s.loader);
    engine.provide(s.scenes);
    engine.provide(s.store);
}

GameServices::GameServices(Log& log, GameServicesSettings settings)
    : audio(log, settings.audioOutput, settings.audioDevice),
      engine(log, settings.seed),
      store(log),
      storeFlush(opened(store, settings.settingsFile)),
      ads(store, log, settings.contentRoot / "ads.json"),
      input(&log),
      inputFeed(input, settings.inputSource, settings.inputRecorder),
      app(engine, log),
      ui(engine, [this] { return screenVector(); }),
      gui([this] { return screenVector(); }),
      keyButtons(input, ui),
      padButtons(engine, input, ui),
      render(engine, settings.contentRoot, [this] { return screenVector(); }),
      loader(filled(registry, settings.registerComponents), settings.contentRoot),
      scenes(engine, loader, std::move(settings.buildList)) {
    keyButtons.setBindings(std::move(settings.keyBindings));
    padButtons.setBindings(std::move(settings.padBindings));
    provideInFrameOrder(*this, settings.renderService);
}

}  // namespace cr
