#pragma once
// An animation state machine's parameters and current state. Parameters the scene file
// declares can be read and written; asking for an undeclared one is logged once, as a
// content error, and otherwise ignored.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Describe.h"

namespace cr {

class Animator : public Behaviour {
public:
    std::vector<std::string> boolParameters;
    std::vector<std::string> floatParameters;
    std::string state = "Idle";
    float speed = 1.0f;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setFloat(const std::string& name, float value);
    float getFloat(const std::string& name) const;
    void Play(std::string stateName) { state = std::move(stateName); }

    static void describe(Describe<Animator>& d) {
        d.field("boolParameters", &Animator::boolParameters)
            .field("floatParameters", &Animator::floatParameters)
            .field("state", &Animator::state)
            .field("speed", &Animator::speed)
            .operation("Play", &Animator::Play);
    }

private:
    bool declared(const std::vector<std::string>& list, const std::string& name);
    std::map<std::string, bool> bools_;
    std::map<std::string, float> floats_;
    std::set<std::string> reported_;
};

}  // namespace cr
