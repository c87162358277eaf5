#pragma once
// Held state plus this frame's press/release edges for a set of numbered buttons (keys, pointer
// buttons). A press while held and a release while not held are ignored, so every press edge
// pairs with at most one release edge.
#include <unordered_set>

namespace cr {

class ButtonState {
public:
    void clearEdges();
    void press(int id);
    void release(int id);

    bool held(int id) const { return held_.contains(id); }
    bool pressed(int id) const { return pressed_.contains(id); }
    bool released(int id) const { return released_.contains(id); }

private:
    std::unordered_set<int> held_;
    std::unordered_set<int> pressed_;
    std::unordered_set<int> released_;
};

}  // namespace cr
