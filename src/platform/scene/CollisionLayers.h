#pragma once
// The collision layers named in content (physics/layers.json) and which pairs of them meet.
// Every object sits on one layer; two objects collide or touch only when their layers meet.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cr {

class CollisionLayers {
public:
    static constexpr int kMaxLayers = 32;
    static constexpr const char* kFile = "physics/layers.json";

    // Only "Default", meeting itself.
    CollisionLayers();

    std::optional<int> indexOf(const std::string& name) const;
    // The layers `layer` meets, one bit each.
    std::uint32_t maskOf(int layer) const;
    const std::vector<std::string>& names() const { return names_; }

    // {"layers": [names...], "apart": [[a, b]...]}: every pair meets unless listed apart.
    // Throws std::runtime_error naming `file` and the bad entry.
    static CollisionLayers parse(const nlohmann::json& document, const std::string& file);

private:
    std::vector<std::string> names_;
    std::array<std::uint32_t, kMaxLayers> masks_{};
};

}  // namespace cr
