/*
 * Turns the JSON form of a button call into a component handle, an operation name and an argument,
 * and runs it later. Reading goes in stages: the keys are checked, the texts and the argument are
 * parsed, the context finds a component that has the operation, and the argument's presence is
 * matched against that operation. The value is written only after these checks, so a thrown
 * FieldError leaves it as it was.
 */
#include "platform/ui/UiCall.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/core/Behaviour.h"

namespace cr {

namespace {

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

std::string requiredText(const nlohmann::json& j, const char* key) {
    const auto value = j.find(key);
    if (value == j.end()) {
        throw FieldError(std::string("missing \"") + key + "\"");
    }
    if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
        throw FieldError(std::string("\"") + key + "\" must be a non-empty text");
    }
    return value->get<std::string>();
}

// The JSON kind picks the argument's type: 2 becomes an int and 2.0 a float, because the JSON
// library keeps them apart. Absent and null both count as no argument.
Argument readArgument(const nlohmann::json& j) {
    if (!j.contains("argument") || j["argument"].is_null()) {
        return {};
    }
    const nlohmann::json& a = j["argument"];
    if (a.is_string()) {
        return a.get<std::string>();
    }
    if (a.is_number_integer()) {
        // Tested as unsigned first: 18446744073709551615 would turn into -1 as a signed number and
        // pass the range check below. 2147483647 is still accepted, 2147483648 is not.
        const bool huge = a.is_number_unsigned() && a.get<std::uint64_t>() > 0x7fffffffu;
        const auto v = huge ? 0 : a.get<std::int64_t>();
        if (huge || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            throw FieldError("\"argument\" is out of range for int");
        }
        return static_cast<int>(v);
    }
    if (a.is_number()) {
        // Compared as a double before narrowing, so 1e39 is refused here instead of overflowing
        // the float.
        if (!std::isfinite(a.get<double>()) ||
            std::fabs(a.get<double>()) > std::numeric_limits<float>::max()) {
            throw FieldError("\"argument\" is out of range for float");
        }
        return a.get<float>();
    }
    throw FieldError("\"argument\" must be a text, a number or absent");
}

}  // namespace

bool UiCall::invoke() const {
    Behaviour* component = target.get();
    return component != nullptr && component->callOperation(operation, argument);
}

void FieldCodec<UiCall>::read(UiCall& value, const nlohmann::json& j, FieldContext& context) {
    if (!j.is_object()) {
        throw FieldError("expected {\"target\": \"#Path\", \"operation\": \"Name\"}");
    }
    for (const auto& [key, unused] : j.items()) {
        if (key != "target" && key != "component" && key != "operation" && key != "argument") {
            throw FieldError("unknown key " + quote(key) +
                             " (known: target, component, operation, argument)");
        }
    }
    const std::string reference = requiredText(j, "target");
    const std::string operation = requiredText(j, "operation");
    std::string component;
    if (j.contains("component")) {
        component = requiredText(j, "component");
    }
    Argument argument = readArgument(j);

    // The operation is always required of a candidate, the type name only when "component" was
    // given. The second lambda words what was looked for.
    Behaviour& found = context.resolveComponent(
        reference,
        [&](const Behaviour& b) {
            return (component.empty() || b.typeName() == component) &&
                   b.classInfo().findOperation(operation) != nullptr;
        },
        [&] {
            return (component.empty() ? std::string("component") : quote(component)) +
                   " with the operation " + quote(operation);
        });
    // The lookup cannot give null here, since the predicate above accepts only components that
    // have the operation.
    const bool takesArgument = found.classInfo().findOperation(operation)->takesArgument;
    const bool hasArgument = !std::holds_alternative<std::monostate>(argument);
    if (takesArgument && !hasArgument) {
        throw FieldError(found.typeName() + "." + operation + " needs an \"argument\"");
    }
    if (!takesArgument && hasArgument) {
        throw FieldError(found.typeName() + "." + operation + " takes no \"argument\"");
    }
    value.target.reset(&found);
    value.operation = operation;
    value.argument = std::move(argument);
}

// Points a copied call at whatever the map gives for its target; a call without a live target is
// left alone.
void FieldCodec<UiCall>::remap(UiCall& value, const CopyMap& map) {
    if (Behaviour* original = value.target.get()) {
        value.target.reset(map.component(original));
    }
}

}  // namespace cr
