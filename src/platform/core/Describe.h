/*
 * Fills a ClassInfo with type-erased callbacks for one component class. Each call wraps a member
 * pointer or function pointer in a lambda that takes a plain Behaviour, casts it to T and then
 * reads a field, calls a method or runs a hook. Calls return the Describe itself so they can be
 * chained. The lambdas capture just those pointers, not the Describe, so it can go away once the
 * ClassInfo is filled.
 */
#pragma once
// The one declaration of a component class: its scene-file fields and its named operations.
//   static void describe(Describe<Coin>& d) {
//       d.field("speed", &Coin::speed).operation("Collect", &Coin::Collect);
//   }
#include <optional>
#include <string>

#include "platform/core/ClassInfo.h"
#include "platform/core/FieldCodec.h"

namespace cr {

// The casts to T in the callbacks are unchecked static_casts: a ClassInfo filled here may only be
// used with objects that really are a T.
template <class T>
class Describe {
public:
    explicit Describe(ClassInfo& info) : info_(info) {}

    // M is deduced from the member pointer and selects the FieldCodec at compile time, so a field
    // whose type has no codec does not compile.
    template <class M>
    Describe& field(std::string name, M T::*member) {
        FieldInfo field;
        field.name = std::move(name);
        field.typeName = FieldCodec<M>::typeName();
        field.read = [member](Behaviour& self, const nlohmann::json& j, FieldContext& context) {
            FieldCodec<M>::read(static_cast<T&>(self).*member, j, context);
        };
        // Other types have no remap in their codec to call, so the test must be made at compile
        // time.
        if constexpr (RemappableField<M>) {
            field.remap = [member](Behaviour& self, const CopyMap& map) {
                FieldCodec<M>::remap(static_cast<T&>(self).*member, map);
            };
        }
        // Fields are appended in the order they are described; a repeated name adds a second
        // entry.
        info_.fields.push_back(std::move(field));
        return *this;
    }

    // The argument is ignored and the call reports true. Operations are keyed by name, so
    // describing a name again, in either overload, replaces the earlier one.
    Describe& operation(std::string name, void (T::*method)()) {
        info_.operations[std::move(name)] = {[method](Behaviour& self, const Argument&) {
                                                 (static_cast<T&>(self).*method)();
                                                 return true;
                                             },
                                             false};
        return *this;
    }

    // References and const are stripped from A before the lookup, so a method taking const
    // std::string& is matched as std::string. The converted value is a local that lives until the
    // method returns.
    template <class A>
    Describe& operation(std::string name, void (T::*method)(A)) {
        using Plain = std::remove_cvref_t<A>;
        info_.operations[std::move(name)] = {[method](Behaviour& self, const Argument& argument) {
                                                 auto value = argumentAs<Plain>(argument);
                                                 // An argument of the wrong kind leaves the component
                                                 // untouched and is reported as false.
                                                 if (!value) {
                                                     return false;
                                                 }
                                                 (static_cast<T&>(self).*method)(*value);
                                                 return true;
                                             },
                                             true};
        return *this;
    }

    // Checks the fields together once all are read, for rules no single field can tell.
    Describe& check(void (*checker)(const T&, FieldContext&)) {
        // There is one check per class, so a second call replaces the first; build works the same
        // way. The checker sees the component as const and can judge the fields but not change
        // them.
        info_.check = [checker](const Behaviour& self, FieldContext& context) {
            checker(static_cast<const T&>(self), context);
        };
        return *this;
    }

    // Makes the component's objects from its fields when a scene file loads it.
    Describe& build(void (*builder)(T&, SceneBuild&)) {
        info_.build = [builder](Behaviour& self, SceneBuild& scene) {
            builder(static_cast<T&>(self), scene);
        };
        return *this;
    }

private:
    // Converts to the parameter type, or gives nullopt when the argument's kind does not fit. A
    // parameter type outside text, bool and arithmetic gets nullopt whatever the argument.
    template <class A>
    static std::optional<A> argumentAs(const Argument& argument) {
        if constexpr (std::is_same_v<A, std::string>) {
            if (auto* s = std::get_if<std::string>(&argument)) {
                return *s;
            }
        } else if constexpr (std::is_same_v<A, bool>) {
            if (auto* i = std::get_if<int>(&argument)) {
                return *i != 0;
            }
        } else if constexpr (std::is_arithmetic_v<A>) {
            if (auto* i = std::get_if<int>(&argument)) {
                return static_cast<A>(*i);
            }
            if (auto* f = std::get_if<float>(&argument)) {
                // For a whole-number parameter the fraction is dropped: 2.9f arrives as 2.
                return static_cast<A>(*f);
            }
        }
        return std::nullopt;
    }

    // Held by reference, so the ClassInfo must outlive this object.
    ClassInfo& info_;
};

}  // namespace cr
