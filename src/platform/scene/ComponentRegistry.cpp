#include "platform/scene/ComponentRegistry.h"

namespace cr {

ComponentRegistry& ComponentRegistry::add(const ClassInfo& info) {
    classes_[info.name] = &info;
    return *this;
}

const ClassInfo* ComponentRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> list;
    for (const auto& [name, info] : classes_) {
        list.push_back(name);
    }
    return list;
}

}  // namespace cr
