// The window module's only entry point, looked up by name when the runner loads it.
#include "platform/app/SdlWindowSystem.h"

extern "C" __attribute__((visibility("default"))) cr::WindowSystem* crWindowSystemV2() {
    return &cr::sdlWindowSystem();
}
