#pragma once
// The window system of the web page: the canvas and its WebGL 2 context, the page's input and
// Web Audio. Linked into the page's program, where the runner finds it through
// loadWindowSystem as the desktop's runner finds its window module.
#include "platform/app/WindowSystem.h"

namespace cr {

// Stateless; the one instance lives as long as the page.
WindowSystem& webWindowSystem();

}  // namespace cr
