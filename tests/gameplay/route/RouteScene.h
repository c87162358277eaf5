#pragma once
// A headless game running a small scene of the test's own: trigger volumes, probes that the
// test moves into them (bodies without gravity, so contacts come from the real physics), and the
// level flags cleared as a level start clears them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "gameplay/Ace_IngameUiControl.h"
#include "level/LevelTestKit.h"
#include "state/GlobalVariable.h"

namespace cr::route {

// A floating box that can be moved into volumes; `extra` adds fields to the object.
inline std::string probe(const std::string& name, Vec3 parking, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(parking.x) + ", " +
           std::to_string(parking.y) + ", " + std::to_string(parking.z) + "]" + extra +
           R"(, "components": [{"type": "RigidBody", "useGravity": false},
                               {"type": "BoxCollider", "size": [1, 1, 1]}]})";
}

// A trigger box at `position` with the given components after the collider.
inline std::string volume(const std::string& name, Vec3 position, const std::string& components,
                          const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": [)" + std::to_string(position.x) + ", " +
           std::to_string(position.y) + ", " + std::to_string(position.z) + "]" + extra +
           R"(, "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 4, 4]})" +
           (components.empty() ? "" : ", " + components) + "]}";
}

inline void clearLevelFlags() {
    GlobalVariable::reset();
    GlobalVariable::totCoin = 0;
    GlobalVariable::gameCash = 0;
    GlobalVariable::camHeight = 0;
    GlobalVariable::arrowPointer.reset();
    GlobalVariable::fellowCam.reset();
    Ace_IngameUiControl::ismenuactive = false;
}

class RouteScene : public ::testing::Test {
protected:
    static constexpr int kContactFrames = 4;  // enough steps for a trigger to see an overlap

    void SetUp() override { clearLevelFlags(); }

    // Loads `objects` (the inside of the scene's object list) as the scene "Level4", index 4.
    void load(const std::string& objects, const std::string& name = "Level4", int index = 4) {
        auto result = kit.loader.loadText(kit.engine, R"({"objects": [)" + objects + "]}",
                                          "test.json", name, index);
        ASSERT_EQ(result.error, "");
        kit.engine.setScene(std::move(result.scene));
        kit.frame();
    }

    GameObject& object(const std::string& path) {
        GameObject* found = kit.find(path);
        if (found == nullptr) {
            ADD_FAILURE() << "no object " << path;
            throw std::runtime_error("no object " + path);
        }
        return *found;
    }

    // Puts the probe (or any object) where `target` is and lets physics see it.
    void touch(GameObject& mover, const GameObject& target) {
        mover.transform().setPosition(target.transform().position());
        kit.frames(kContactFrames);
    }
    void moveAway(GameObject& mover, Vec3 parking) {
        mover.transform().setPosition(parking);
        kit.frames(kContactFrames);
    }

    testing::LevelTestKit kit;
};

}  // namespace cr::route
