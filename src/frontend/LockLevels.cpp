/*
 * Destroys its own object on start if isThisForLevel1 is set or the named level's finished setting
 * is nonzero.
 */
#include "frontend/LockLevels.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "state/Settings.h"

namespace cr {

void LockLevels::start() {
    if (isThisForLevel1) {
        scene().destroy(gameObject());
    }
    if (readSetting(engine().get<SettingsStore>(), keys::levelFinished(LocklevelName)) != 0) {
        scene().destroy(gameObject());
    }
}

}  // namespace cr
