#pragma once
// Stops one audio source whenever this component stops running: disabled, its object switched
// off, or destroyed (a scene unload included).
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/Handle.h"

namespace cr {

class SetSound : public Behaviour {
public:
    Handle<AudioSource> mAudio;

    void onDisable() override;

    static void describe(Describe<SetSound>& d) { d.field("mAudio", &SetSound::mAudio); }
};

}  // namespace cr
