/*
 * Chooses at compile time how a field's type is read, named and, for references, redirected
 * through a CopyMap. Describe calls typeName and read for each field it declares, and stores remap
 * only where RemappableField finds one. The list codec builds on the codec of its items, so lists
 * can nest and pass on both their errors and their ability to remap.
 */
#pragma once
// How a component field is read from its scene-file value. One codec per field type;
// a field of a type without a codec does not compile, so every declared field can be loaded.
#include <concepts>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace cr {

// Has no general definition; only the specialisations can be used.
template <class M>
struct FieldCodec;

// Declares a codec without remap. The read bodies are defined in FieldCodec.cpp, so a new line
// here needs one there.
#define CR_PLAIN_CODEC(Type, Name)                                             \
    template <>                                                                \
    struct FieldCodec<Type> {                                                  \
        static std::string typeName() { return Name; }                         \
        static void read(Type& value, const nlohmann::json& j, FieldContext&); \
    };
CR_PLAIN_CODEC(bool, "bool")
CR_PLAIN_CODEC(int, "int")
CR_PLAIN_CODEC(float, "float")
CR_PLAIN_CODEC(double, "float")
CR_PLAIN_CODEC(std::string, "text")
CR_PLAIN_CODEC(Vec2, "vector2")
CR_PLAIN_CODEC(Vec3, "vector3")
CR_PLAIN_CODEC(Quat, "rotation")
CR_PLAIN_CODEC(Color, "colour")
#undef CR_PLAIN_CODEC

class GameObject;

template <>
struct FieldCodec<Handle<GameObject>> {
    static std::string typeName() { return "object reference"; }
    static void read(Handle<GameObject>& value, const nlohmann::json& j, FieldContext& context);
    static void remap(Handle<GameObject>& value, const CopyMap& map);
};

// A reference to the component of type T on the referenced object.
template <std::derived_from<Behaviour> T>
struct FieldCodec<Handle<T>> {
    static std::string typeName() { return "component reference"; }
    static void read(Handle<T>& value, const nlohmann::json& j, FieldContext& context) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        if (!j.is_string()) {
            throw FieldError("expected a reference \"#path\" or null");
        }
        // The test accepts classes derived from T as well as T itself. The type name is handed
        // over as a function, so it need not be built unless it is wanted.
        Behaviour& found = context.resolveComponent(
            j.get<std::string>(),
            [](const Behaviour& b) { return dynamic_cast<const T*>(&b) != nullptr; },
            [] { return shortTypeName(typeid(T)); });
        value.reset(dynamic_cast<T*>(&found));
    }
    static void remap(Handle<T>& value, const CopyMap& map) {
        if (T* original = value.get()) {
            // The cast yields null for a null pointer or a component that is not a T, which leaves
            // the handle empty.
            value.reset(dynamic_cast<T*>(map.component(original)));
        }
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static std::string typeName() { return "int (enumeration)"; }
    static void read(E& value, const nlohmann::json& j, FieldContext& context) {
        int raw = 0;
        // Borrows the int codec's checks, so content gives the number and not the enumerator's
        // name: 2 becomes the enumerator whose value is 2.
        FieldCodec<int>::read(raw, j, context);
        value = static_cast<E>(raw);
    }
};

template <class M>
concept RemappableField = requires(M& m, const CopyMap& map) {
    FieldCodec<M>::remap(m, map);
};

template <class M>
struct FieldCodec<std::vector<M>> {
    static std::string typeName() { return "list of " + FieldCodec<M>::typeName(); }
    static void read(std::vector<M>& value, const nlohmann::json& j, FieldContext& context) {
        if (!j.is_array()) {
            throw FieldError("expected a list of " + FieldCodec<M>::typeName());
        }
        // Filled separately and moved over at the end, so one bad item leaves the old list whole.
        std::vector<M> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<M>::read(items[i], j[i], context);
            } catch (const FieldError& e) {
                // Nested lists add a prefix at each level, as in "item 1: item 0: expected a
                // number".
                throw FieldError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        value = std::move(items);
    }
    // The constraint keeps this out of lists such as std::vector<int>. Without it RemappableField
    // would accept them, and the body would then fail to compile.
    static void remap(std::vector<M>& value, const CopyMap& map) requires RemappableField<M> {
        for (auto& item : value) {
            FieldCodec<M>::remap(item, map);
        }
    }
};

}  // namespace cr
