#pragma once
// Loads a scene by name after some seconds of game time: a stand-in for screens that only
// wait and move on.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class LoadSceneAfter : public Behaviour {
public:
    std::string sceneName;
    float seconds = 2.0f;

    void start() override;
    void Load();

    static void describe(Describe<LoadSceneAfter>& d) {
        d.field("sceneName", &LoadSceneAfter::sceneName)
            .field("seconds", &LoadSceneAfter::seconds)
            .operation("Load", &LoadSceneAfter::Load);
    }
};

}  // namespace cr
