// The ad configuration from any bytes: taken or refused with a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ads/AdConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    cr::AdConfigResult result =
        cr::parseAdConfig(std::string_view(reinterpret_cast<const char*>(data), size), "ads.json");
    (void)result;
    return 0;
}
