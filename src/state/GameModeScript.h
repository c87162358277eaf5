#pragma once
// Applies the stored sound setting when its scene starts; the back key leaves for build
// index 2.
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class Audio;
class SettingsStore;

class GameModeScript : public Behaviour {
public:
    void start() override;
    void update() override;

    static void describe(Describe<GameModeScript>&) {}
};

// The global volume the stored "Sound" setting asks for: 1 for exactly "true", else 0.
float soundSettingVolume(const SettingsStore& store);
// Sets the global volume from the stored setting (also used where a scene has no
// GameModeScript of its own).
void applySoundSetting(const SettingsStore& store, Audio& audio);

}  // namespace cr
