// A scene file of any bytes, loaded against the game's own components and content: it is
// built or refused with a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/GameComponents.h"
#include "platform/app/GameServices.h"
#include "platform/core/Log.h"

namespace {

// Built once: a run of the fuzzer loads many files into one game, as a long session would.
cr::GameServices& game() {
    static cr::Log log(false);
    static cr::GameServices* services = [] {
        cr::GameServicesSettings settings;
        settings.contentRoot = CR_CONTENT_DIR;
        settings.settingsFile = "/dev/null/none";  // memory only: the fuzzer writes nothing
        settings.registerComponents = cr::registerGameComponents;
        return new cr::GameServices(log, std::move(settings));
    }();
    return *services;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cr::GameServices& services = game();
    const std::string text(reinterpret_cast<const char*>(data), size);
    cr::SceneLoadResult result =
        services.loader.loadText(services.engine, text, "fuzz.json", "Fuzz", 99);
    if (result.scene == nullptr && result.error.empty()) {
        __builtin_trap();  // a refusal must say why
    }
    return 0;
}
