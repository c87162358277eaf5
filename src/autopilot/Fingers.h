#pragma once
// The autopilot's hands: which on-screen controls it holds and where, turned into the touch
// events a player's fingers would make. Each frame it is told what should be held; what
// changed since the last frame comes back as events, releases first, so a finger lifted from
// one button and put on another never looks like a drag between them.
// Guarantees: every hold gets a finger of its own (ids are never reused within a run); a hold
// whose point moves reports Moved; a hold left out is Ended at its last point.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/InputEvent.h"

namespace cr {

class Fingers {
public:
    // `wanted`: a name for each hold (what it is for) and the screen point it holds.
    std::vector<InputEvent> hold(const std::map<std::string, Vec2>& wanted);
    std::vector<InputEvent> releaseAll() { return hold({}); }
    bool holding(const std::string& name) const { return held_.count(name) > 0; }
    bool empty() const { return held_.empty(); }

private:
    struct Finger {
        int id = 0;
        Vec2 at;
    };
    std::map<std::string, Finger> held_;
    int nextId_ = 1;
};

}  // namespace cr
