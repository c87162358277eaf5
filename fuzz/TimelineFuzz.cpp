// An input timeline from any bytes: taken or refused with a message; what is taken writes back
// to text that reads as the same timeline.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/TimelineFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cr::TimelineResult result = cr::parseTimeline(text, "fuzz.json");
    if (!result.ok()) {
        return 0;
    }
    cr::TimelineResult again = cr::parseTimeline(cr::formatTimeline(result.timeline), "again");
    if (!again.ok() || !(again.timeline == result.timeline)) {
        __builtin_trap();
    }
    return 0;
}
