#pragma once
// Every stored setting the game uses: name, type and the default a read returns when the key is
// absent. Components read and write keys only through these, so a key is always read with the
// type its writers use. Composite keys are plain concatenations ("isPlayer" + 3 + "Purchased").
#include <string>

namespace cr {

template <class T>
struct SettingKey {
    std::string name;
    T defaultValue;
};

namespace keys {

inline const SettingKey<int> TotalCoins{"TotalCoins", 0};
inline const SettingKey<int> Cash{"Cash", 0};
inline const SettingKey<int> Truck{"Truck", 0};
inline const SettingKey<int> VehicleIndex{"VehicleIndex", 0};
inline const SettingKey<int> Camera{"Camera", 0};
inline const SettingKey<int> Unlock{"Unlock", 0};
inline const SettingKey<int> selectionMode{"selectionMode", 2};
inline const SettingKey<std::string> controller{"controller", "steer"};
inline const SettingKey<std::string> Sound{"Sound", "true"};
inline const SettingKey<int> AlreadyGivenDayCount{"AlreadyGivenDayCount", 0};
inline const SettingKey<int> MagnetPower{"MagnetPower", 0};
inline const SettingKey<int> Multiplier{"Multiplier", 0};
inline const SettingKey<int> MagnetCost{"MagnetCost", 500};
inline const SettingKey<int> MultiplierCost{"MultiplierCost", 1000};
inline const SettingKey<int> ScreenshotIndex{"ScreenshotIndex", 0};
inline const SettingKey<int> number{"number", 0};
// The ad platform's own: 1 accepted, 2 denied, absent = not asked yet (so no default of note).
inline const SettingKey<int> UserConsent{"UserConsent", 0};

// The default is the reading component's own camIndex, so the caller passes it.
inline SettingKey<int> playerCam(int camIndex) {
    return {"playerCam", camIndex};
}

inline SettingKey<std::string> truckOwned(int n) {
    return {"Truck" + std::to_string(n), "no"};
}
inline SettingKey<std::string> truckSpeed(int n) {
    return {"Truck" + std::to_string(n) + "Speed", "50"};
}
inline SettingKey<std::string> truckAccel(int n) {
    return {"Truck" + std::to_string(n) + "Accel", "50"};
}
inline SettingKey<std::string> truckBrake(int n) {
    return {"Truck" + std::to_string(n) + "Brake", "50"};
}
inline SettingKey<int> playerPurchased(int n) {
    return {"isPlayer" + std::to_string(n) + "Purchased", 0};
}
inline SettingKey<int> carPurchased(int n) {
    return {"iscar" + std::to_string(n) + "Purchased", 0};
}
inline SettingKey<int> material(int n) {
    return {"Material" + std::to_string(n), 0};
}
// 1 once the level scene named `scene` has been finished.
inline SettingKey<int> levelFinished(const std::string& scene) {
    return {scene, 0};
}
// Best finishing time of that level in seconds; 0 means none yet.
inline SettingKey<float> bestTime(const std::string& scene) {
    return {scene + "_BestTime", 0.0f};
}
// "Awarded" once the daily reward was given on that day of the year (1..366).
inline SettingKey<std::string> dayAwarded(int dayOfYear) {
    return {std::to_string(dayOfYear), ""};
}

}  // namespace keys
}  // namespace cr
