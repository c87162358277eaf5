#pragma once
// classInfoOf<T>() builds a component class's ClassInfo once from T::describe (when it has one).
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/ClassInfo.h"
#include "platform/core/Describe.h"

namespace cr {

template <class T>
ClassInfo buildClassInfo() {
    ClassInfo info;
    info.name = shortTypeName(typeid(T));
    if constexpr (std::is_default_constructible_v<T>) {
        info.create = [] { return std::make_unique<T>(); };
    }
    if constexpr (std::is_copy_constructible_v<T>) {
        info.clone = [](const Behaviour& original) {
            return std::make_unique<T>(static_cast<const T&>(original));
        };
    }
    if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
        Describe<T> describe(info);
        T::describe(describe);
    }
    return info;
}

// Built on first use and never changed afterwards.
template <class T>
const ClassInfo& classInfoOf() {
    static const ClassInfo info = buildClassInfo<T>();
    return info;
}

}  // namespace cr
