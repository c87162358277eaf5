#pragma once
// The test level driven by the recorded touch drive (tests/fixtures/drive_to_finish.json) as a
// player would: fingers on the chosen vehicle's on-screen buttons. Frames count from the
// level's start, as they do in a headless run started at the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "level/TimelineDrive.h"
#include "state/Settings.h"
#include "vehicle/VehicleStandardInput.h"

#ifndef CR_FIXTURE_DIR
#define CR_FIXTURE_DIR "tests/fixtures"
#endif

namespace cr::testing {

inline std::filesystem::path driveToFinishFile() {
    return std::filesystem::path(CR_FIXTURE_DIR) / "drive_to_finish.json";
}
// The same drive on the keyboard: each finger's press and lift as its button's key.
inline std::filesystem::path keyDriveFile() {
    return std::filesystem::path(CR_FIXTURE_DIR) / "drive_keys.json";
}

class LevelDrive : public TimelineDrive {
public:
    // The drive's milestones, in frames from the level's start.
    static constexpr long kControlsDue = 1140;  // 19 s
    static constexpr long kReverseUntil = 1300;
    static constexpr long kLeftHeld = 1348;
    static constexpr long kRightHeld = 1358;
    static constexpr long kBoostPressed = 1440;
    static constexpr long kBoostPressedAgain = 1520;
    static constexpr long kCameraPressed = 1550;
    static constexpr long kFinishShown = 1960;

    explicit LevelDrive(int vehicleIndex = 2,
                        const std::filesystem::path& drive = driveToFinishFile()) {
        // The button flags are class-wide and outlive levels; a drive starts with them up.
        VehicleStandardInput::isLeft = VehicleStandardInput::isRigh = false;
        VehicleStandardInput::speed = VehicleStandardInput::reverseSp = false;
        writeSetting(kit.store, keys::VehicleIndex, vehicleIndex);
        begin(drive, "TestLevel");
    }
};

}  // namespace cr::testing
