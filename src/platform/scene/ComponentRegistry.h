#pragma once
// Component classes by the name scene files use. Each game folder registers its classes once
// at start-up (registerXComponents(registry)); the class's own describe() supplies the rest.
// A class's description is built the first time it is looked up, so that a start registers
// every class but builds only those its first scene uses.
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/ClassInfoOf.h"

namespace cr {

class ComponentRegistry {
public:
    template <class T>
    ComponentRegistry& add() {
        return add(shortTypeName(typeid(T)), &classInfoOf<T>);
    }
    // A description made by hand, under its own name.
    ComponentRegistry& add(const ClassInfo& info);
    const ClassInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    using Build = const ClassInfo& (*)();
    struct Entry {
        Build build = nullptr;
        const ClassInfo* info = nullptr;
    };
    ComponentRegistry& add(std::string name, Build build);
    std::map<std::string, Entry, std::less<>> classes_;
};

}  // namespace cr
