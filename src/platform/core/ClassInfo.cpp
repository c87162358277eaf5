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
#include <optional>

namespace cr {

namespace {

// The last part of a plain class's mangled name: "3Car" or "N2cr3CarE" give "Car". Nothing
// for any other form (templates, local classes, std names), which the demangler reads instead;
// start-up names every component class, and demangling each was most of that.
std::optional<std::string> plainClassName(std::string_view mangled) {
    if (!mangled.empty() && mangled.front() == 'N') {
        if (mangled.size() < 2 || mangled.back() != 'E') {
            return std::nullopt;
        }
        mangled = mangled.substr(1, mangled.size() - 2);
    }
    std::string_view last;
    while (!mangled.empty()) {
        std::size_t length = 0;
        std::size_t digits = 0;
        while (digits < mangled.size() && mangled[digits] >= '0' && mangled[digits] <= '9') {
            length = length * 10 + static_cast<std::size_t>(mangled[digits] - '0');
            if (length > mangled.size()) {
                return std::nullopt;
            }
            ++digits;
        }
        if (digits == 0 || length == 0 || digits + length > mangled.size()) {
            return std::nullopt;
        }
        last = mangled.substr(digits, length);
        mangled.remove_prefix(digits + length);
    }
    if (last.empty()) {
        return std::nullopt;
    }
    return std::string(last);
}

}  // namespace

std::string shortTypeName(const std::type_info& type) {
    if (auto plain = plainClassName(type.name())) {
        return *plain;
    }
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace cr
