#pragma once
// Component classes by the name scene files use. Each game folder registers its classes once
// at start-up (registerXComponents(registry)); the class's own describe() supplies the rest.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ClassInfoOf.h"

namespace cr {

class ComponentRegistry {
public:
    template <class T>
    ComponentRegistry& add() {
        return add(classInfoOf<T>());
    }
    ComponentRegistry& add(const ClassInfo& info);
    const ClassInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

}  // namespace cr
