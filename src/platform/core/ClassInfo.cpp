#include "platform/core/ClassInfo.h"
#include "platform/core/ClassInfoOf.h"

namespace cr {

const FieldInfo* ClassInfo::findField(std::string_view fieldName) const {
    for (const auto& field : fields) {
        if (field.name == fieldName) {
            return &field;
        }
    }
    return nullptr;
}

const OperationInfo* ClassInfo::findOperation(std::string_view operationName) const {
    auto it = operations.find(operationName);
    return it == operations.end() ? nullptr : &it->second;
}

}  // namespace cr

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace cr {

std::string shortTypeName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace cr
