#pragma once
// Commits the stored settings at the end of every frame and on shutdown, so that a crash
// after a finished frame loses nothing that frame wrote.
#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

namespace cr {

class StoreFlush : public EngineService {
public:
    explicit StoreFlush(SettingsStore& store) : store_(store) {}
    void endOfFrame(Engine&) override { store_.save(); }
    // A held finish is committed as it stands: quitting must not lose what was played.
    void shutdown(Engine&) override {
        store_.releaseCommits();
        store_.save();
    }

private:
    SettingsStore& store_;
};

}  // namespace cr
