#pragma once
// The window system on SDL and GL: what the window module hands the runner. Linked into the
// module (and into tests that open windows themselves), never into the runner.
#include "platform/app/WindowSystem.h"

namespace cr {

// Stateless; the one instance lives as long as the process.
WindowSystem& sdlWindowSystem();

}  // namespace cr
