#pragma once
// What every test kit starts its services from: the game's own assembly, headless. No window,
// silent audio, no ad overlay, the shipped content, a store in the kit's own folder and input
// queued by the test. A kit adds only what its tests need (a build list, components, keys).
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/app/GameServices.h"
#include "platform/input/InputSource.h"

#ifndef CR_CONTENT_DIR
#define CR_CONTENT_DIR "content"
#endif

namespace cr::testing {

// An empty folder of its own for each call, under the system's temporary folder.
inline std::filesystem::path freshFolder(const std::string& label) {
    static int counter = 0;
    auto folder =
        std::filesystem::temp_directory_path() /
        ("cr-" + label + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline GameServicesSettings headlessServices(const std::filesystem::path& folder,
                                             QueuedInput& input) {
    GameServicesSettings settings;
    settings.contentRoot = CR_CONTENT_DIR;
    settings.settingsFile = folder / "settings.db";
    settings.audioOutput = AudioOutput::Silent;
    settings.inputSource = &input;
    return settings;
}

}  // namespace cr::testing
