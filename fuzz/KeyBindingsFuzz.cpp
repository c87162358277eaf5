// The key table from any bytes: bindings in key order or a message, never a crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/KeyBindings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cr::KeyBindingsResult result = cr::parseKeyBindings(text, "input/keys.json");
    if (!result.ok()) {
        return 0;
    }
    const bool ordered = std::is_sorted(
        result.bindings.begin(), result.bindings.end(),
        [](const cr::KeyBinding& a, const cr::KeyBinding& b) { return a.key < b.key; });
    if (!ordered) {
        __builtin_trap();  // a frame would press them in another order on every run
    }
    return 0;
}
