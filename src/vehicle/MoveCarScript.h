#pragma once
// Drives a traffic vehicle round a loop of waypoints, holding still while it touches anything.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace cr {

class MoveCarScript : public Behaviour {
public:
    float speed = 0;
    std::vector<Handle<GameObject>> path;
    int currentPath = 1;
    float offsetX = 0;
    float offsetY = 0;
    bool isMove = true;

    void onEnable() override;
    void update() override;
    void onCollisionEnter(const Collision& collision) override;
    void onCollisionExit(const Collision& collision) override;

    static void describe(Describe<MoveCarScript>& d) {
        d.field("speed", &MoveCarScript::speed)
            .field("path", &MoveCarScript::path)
            .field("currentPath", &MoveCarScript::currentPath)
            .field("offsetX", &MoveCarScript::offsetX)
            .field("offsetY", &MoveCarScript::offsetY)
            .field("isMove", &MoveCarScript::isMove);
    }
};

}  // namespace cr
