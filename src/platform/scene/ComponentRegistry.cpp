/*
 * Maps names to ready descriptions or to functions that supply them, a difference that find hides
 * from its callers.
 */
#include "platform/scene/ComponentRegistry.h"

namespace cr {

ComponentRegistry& ComponentRegistry::add(const ClassInfo& info) {
    // Only the address is kept, so `info` must outlive the registry. A name added again replaces
    // its earlier entry.
    classes_[info.name] = {nullptr, &info};
    return *this;
}

ComponentRegistry& ComponentRegistry::add(std::string name, Build build) {
    classes_[std::move(name)] = {build, nullptr};
    return *this;
}

const ClassInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    if (it == classes_.end()) {
        return nullptr;
    }
    const Entry& entry = it->second;
    return entry.info != nullptr ? entry.info : &entry.build();
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> list;
    for (const auto& [name, entry] : classes_) {
        list.push_back(name);
    }
    return list;
}

}  // namespace cr
