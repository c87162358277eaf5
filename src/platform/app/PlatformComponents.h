#pragma once

namespace cr {

class ComponentRegistry;

// Every component class the platform offers to scene files (UI, audio, render, physics...).
void registerPlatformComponents(ComponentRegistry& registry);

}  // namespace cr
