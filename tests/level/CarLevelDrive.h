#pragma once
// The second test level driven by one of its recorded touch drives: fingers on the button
// layout or on the stick, as the stored control mode shows them. Frames count from the
// level's start, as they do in a headless run started at the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "level/TimelineDrive.h"
#include "state/Settings.h"
#include "state/SettingsKeys.h"

#ifndef CR_FIXTURE_DIR
#define CR_FIXTURE_DIR "tests/fixtures"
#endif

namespace cr::testing {

enum class Layout { Joystick = 1, Buttons = 2 };

inline std::filesystem::path carDriveFile(Layout layout) {
    return std::filesystem::path(CR_FIXTURE_DIR) /
           (layout == Layout::Joystick ? "car_drive_joystick.json" : "car_drive_buttons.json");
}

class CarLevelDrive : public TimelineDrive {
public:
    explicit CarLevelDrive(Layout layout, const std::filesystem::path& file = {}) {
        writeSetting(kit.store, keys::selectionMode, static_cast<int>(layout));
        begin(file.empty() ? carDriveFile(layout) : file, "CarLevel");
    }
};

}  // namespace cr::testing
