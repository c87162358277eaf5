// The build list from any bytes: a list or a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/scene/BuildList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    cr::BuildList::parse(std::string(reinterpret_cast<const char*>(data), size), "build.json",
                         error);
    return 0;
}
