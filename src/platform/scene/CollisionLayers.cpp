/*
 * Turns the layers document into a list of names and one 32-bit mask per layer, in which a set bit
 * marks a layer it meets. A layer's number is its place in the list. Masks start full, and `parse`
 * clears bits on both sides of a pair, so they stay symmetric.
 */
#include "platform/scene/CollisionLayers.h"

#include <algorithm>
#include <stdexcept>

namespace cr {

namespace {

constexpr std::uint32_t kAll = 0xFFFFFFFFu;

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

}  // namespace

CollisionLayers::CollisionLayers() : names_{"Default"} {
    masks_.fill(kAll);
}

std::optional<int> CollisionLayers::indexOf(const std::string& name) const {
    auto found = std::find(names_.begin(), names_.end(), name);
    if (found == names_.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - names_.begin());
}

std::uint32_t CollisionLayers::maskOf(int layer) const {
    // A number outside the table meets everything.
    return layer >= 0 && layer < kMaxLayers ? masks_[static_cast<std::size_t>(layer)] : kAll;
}

CollisionLayers CollisionLayers::parse(const nlohmann::json& document, const std::string& file) {
    // Always throws, so the code after each check can count on that check having passed.
    auto fail = [&](const std::string& why) { throw std::runtime_error(file + ": " + why); };
    if (!document.is_object() || !document.contains("layers") || !document["layers"].is_array()) {
        fail("needs a \"layers\" list of names");
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "layers" && key != "apart" && key != "_comment") {
            fail("unknown key " + quote(key));
        }
    }
    CollisionLayers layers;
    layers.names_.clear();
    for (const auto& name : document["layers"]) {
        if (!name.is_string() || name.get<std::string>().empty()) {
            fail("\"layers\": every layer is a non-empty name");
        }
        // A repeated name could not be reached, as `indexOf` returns the first match.
        if (layers.indexOf(name.get<std::string>())) {
            fail("\"layers\": layer " + quote(name.get<std::string>()) + " is named twice");
        }
        layers.names_.push_back(name.get<std::string>());
    }
    if (layers.names_.empty() || layers.names_.front() != "Default") {
        fail("\"layers\": the first layer is \"Default\", where objects without a layer sit");
    }
    // Checked before the pairs are read: a layer number of 32 or more would run past `masks_` and
    // shift a 32-bit value too far.
    if (layers.names_.size() > kMaxLayers) {
        fail("\"layers\": at most " + std::to_string(kMaxLayers) + " layers");
    }
    if (!document.contains("apart")) {
        return layers;
    }
    if (!document["apart"].is_array()) {
        fail("\"apart\" must be a list of layer pairs");
    }
    for (const auto& pair : document["apart"]) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            fail("\"apart\": each entry is a pair of layer names, as [\"A\", \"B\"]");
        }
        std::optional<int> a = layers.indexOf(pair[0].get<std::string>());
        std::optional<int> b = layers.indexOf(pair[1].get<std::string>());
        for (std::size_t i = 0; i < 2; ++i) {
            if (!(i == 0 ? a : b)) {
                fail("\"apart\": unknown layer " + quote(pair[i].get<std::string>()));
            }
        }
        // For layers 1 and 3, mask 1 loses bit 3 (0xFFFFFFF7) and mask 3 loses bit 1 (0xFFFFFFFD).
        // A layer paired with itself stops meeting itself, and a repeated pair changes nothing.
        layers.masks_[static_cast<std::size_t>(*a)] &= ~(1u << *b);
        layers.masks_[static_cast<std::size_t>(*b)] &= ~(1u << *a);
    }
    return layers;
}

}  // namespace cr
