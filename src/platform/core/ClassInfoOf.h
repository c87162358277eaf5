/*
 * Turns a component type into the record the engine consults at run time. Compile-time tests on
 * the type settle which hooks count as overridden and whether it can be created and copied, then
 * T::describe works on the same record through a Describe<T>. The result sits in one static per
 * type, so references to it stay valid until the program shuts down.
 */
#pragma once
// classInfoOf<T>() builds a component class's ClassInfo once from T::describe (when it has one).
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/core/Behaviour.h"
#include "platform/core/ClassInfo.h"
#include "platform/core/Describe.h"

namespace cr {

// True when T still has Behaviour's empty hook: `&T::hook` then names Behaviour's own member.
// An override the engine cannot see (not public) counts as overridden.
template <class T, class Member>
constexpr bool keeps(Member T::*, Member Behaviour::*) {
    // A member pointer carries the class that declares the member, so an override in T, or in a
    // base between T and Behaviour, lands here.
    return false;
}
template <class Member>
constexpr bool keeps(Member Behaviour::*, Member Behaviour::*) {
    return true;
}

#define CR_OVERRIDES(T, hook)                          \
    [] {                                               \
        if constexpr (requires { &T::hook; }) {        \
            return !keeps(&T::hook, &Behaviour::hook); \
        } else {                                       \
            return true;                               \
        }                                              \
    }()

template <class T>
HookSet overriddenHooks() {
    HookSet set = 0;
    // Overriding just update and onGui gives 2 | 8 = 10.
    auto mark = [&](Hook hook, bool overridden) { set |= overridden ? hookBit(hook) : 0; };
    mark(Hook::FixedUpdate, CR_OVERRIDES(T, fixedUpdate));
    mark(Hook::Update, CR_OVERRIDES(T, update));
    mark(Hook::LateUpdate, CR_OVERRIDES(T, lateUpdate));
    mark(Hook::Gui, CR_OVERRIDES(T, onGui));
    mark(Hook::TriggerEnter, CR_OVERRIDES(T, onTriggerEnter));
    mark(Hook::TriggerStay, CR_OVERRIDES(T, onTriggerStay));
    mark(Hook::TriggerExit, CR_OVERRIDES(T, onTriggerExit));
    mark(Hook::CollisionEnter, CR_OVERRIDES(T, onCollisionEnter));
    mark(Hook::CollisionStay, CR_OVERRIDES(T, onCollisionStay));
    mark(Hook::CollisionExit, CR_OVERRIDES(T, onCollisionExit));
    mark(Hook::BecameVisible, CR_OVERRIDES(T, onBecameVisible));
    mark(Hook::BecameInvisible, CR_OVERRIDES(T, onBecameInvisible));
    return set;
}

#undef CR_OVERRIDES

template <class T>
ClassInfo buildClassInfo() {
    ClassInfo info;
    info.name = shortTypeName(typeid(T));
    info.hooks = overriddenHooks<T>();
    // `create` stays empty for a class without a default constructor, so test it before calling.
    if constexpr (std::is_default_constructible_v<T>) {
        info.create = [] { return std::make_unique<T>(); };
    }
    if constexpr (std::is_copy_constructible_v<T>) {
        info.clone = [](const Behaviour& original) {
            // Unchecked cast: `original` must really be a T.
            return std::make_unique<T>(static_cast<const T&>(original));
        };
    }
    // Runs last, with name, hooks, create and clone already filled in.
    if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
        Describe<T> describe(info);
        T::describe(describe);
    }
    return info;
}

// Built on first use and never changed afterwards.
template <class T>
const ClassInfo& classInfoOf() {
    // Initialisation of a local static is thread-safe; if building throws, the next call tries
    // again.
    static const ClassInfo info = buildClassInfo<T>();
    return info;
}

}  // namespace cr
