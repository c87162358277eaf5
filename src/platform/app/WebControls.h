#pragma once
// What a test of the page asks the running game: the buttons a finger could press now, with
// where they are, so that it can touch them as a player would. Read only; nothing is pressed.
#include <string>

namespace cr {

class Engine;

// JSON: {"scene": the scene's name, "buttons": [...]}, the buttons in the canvas's order, each
// {"name", "parent", "texts" (what its clicks pass), "x", "y", "width", "height"} in CSS
// pixels from the top left, as the page's touches count.
std::string describePressableButtons(Engine& engine);

}  // namespace cr
