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
      render(engine, settings.contentRoot, [this] { return screenVector(); }),
      loader(filled(registry, settings.registerComponents), settings.contentRoot),
      scenes(engine, loader, std::move(settings.buildList)) {
    engine.provide(input);
    engine.provide(inputFeed);
    if (settings.renderService) {
        engine.provide(render);  // before the canvas: the world is drawn first, the UI over it
    }
    engine.provide(ui);  // after the input feed: it reads this frame's touches
    engine.provide(gui);
    engine.provide(keyButtons);  // after the canvas has read the touches
    keyButtons.setBindings(std::move(settings.keyBindings));
    engine.provide(physics);
    engine.provide(audio);
    engine.provide(ads);
    engine.provide(app);
    engine.provide(capture);
    engine.provide(loader);
    engine.provide(scenes);
    engine.provide(store);
    engine.provide(storeFlush);  // last: commits what the frame wrote, after a scene switch
}

}  // namespace cr
