#include <dlfcn.h>

#include <filesystem>

#include "platform/app/WindowSystem.h"

namespace cr {

namespace {

constexpr const char* kModuleFile = "libcr-window.so";

struct Loaded {
    WindowSystem* system = nullptr;
    std::string error;
};

Loaded load() {
    Loaded loaded;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        loaded.error = "window module: cannot find the running executable (" + ec.message() + ")";
        return loaded;
    }
    // An absolute path: dlopen then looks nowhere else.
    const std::filesystem::path file = exe.parent_path() / kModuleFile;
    if (!std::filesystem::exists(file, ec)) {
        loaded.error = "window module " + file.string() + " is missing";
        return loaded;
    }
    // Every symbol bound now, so a broken module fails here with its reason, not later in a
    // frame. Never closed: its code and SDL's threads stay until the process ends.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* why = dlerror();
        loaded.error = "window module " + file.string() + " cannot be loaded (" +
                       (why != nullptr ? why : "unknown reason") + ")";
        return loaded;
    }
    auto entry = reinterpret_cast<WindowModuleEntry>(dlsym(handle, CR_WINDOW_MODULE_ENTRY));
    if (entry == nullptr) {
        loaded.error = "window module " + file.string() + " is from another build (no " +
                       CR_WINDOW_MODULE_ENTRY + ")";
        return loaded;
    }
    loaded.system = entry();
    return loaded;
}

}  // namespace

WindowSystem* loadWindowSystem(std::string& error) {
    // A second load finds the module already mapped and gets the same system.
    Loaded loaded = load();
    error = loaded.error;
    return loaded.system;
}

}  // namespace cr
