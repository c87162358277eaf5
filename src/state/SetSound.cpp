/*
 * Stops the source through its handle and does nothing when that yields null.
 */
#include "state/SetSound.h"

namespace cr {

void SetSound::onDisable() {
    if (AudioSource* source = mAudio.get()) {
        source->Stop();
    }
}

}  // namespace cr
