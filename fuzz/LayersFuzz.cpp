// The layer table from any bytes, read as a scene load reads it: a table or a message, never a
// crash; a table's pairs meet both ways or neither.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/core/ContentJson.h"
#include "platform/scene/CollisionLayers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    cr::CollisionLayers layers;
    try {
        layers = cr::CollisionLayers::parse(cr::parseContentJson(text), cr::CollisionLayers::kFile);
    } catch (const nlohmann::json::parse_error&) {
        return 0;
    } catch (const std::runtime_error&) {
        return 0;  // refused, with a message naming the file
    }
    const int count = static_cast<int>(layers.names().size());
    for (int a = 0; a < count; ++a) {
        for (int b = 0; b < count; ++b) {
            const bool ab = (layers.maskOf(a) >> b) & 1u;
            const bool ba = (layers.maskOf(b) >> a) & 1u;
            if (ab != ba) {
                __builtin_trap();
            }
        }
    }
    return 0;
}
