#pragma once
// What the engine knows about a component class, built once from its `describe` declaration:
// the fields a scene file may set and the operations that may be called by name
// (timed calls, messages and button bindings all go through the same table).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <variant>
#include <vector>

namespace cr {

class Behaviour;
class GameObject;

// The argument of a call by name: none, an int, a float or a text.
using Argument = std::variant<std::monostate, int, float, std::string>;

// A field value that cannot be used; the loader adds file, object and field to the message.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A field whose value does not fit the component's other fields; names the field it blames.
class FieldCheckError : public FieldError {
public:
    FieldCheckError(std::string field, const std::string& what)
        : FieldError(what), field(std::move(field)) {}
    std::string field;
};

// Resolves what a field refers to while a scene is being built.
class FieldContext {
public:
    virtual ~FieldContext() = default;
    // "#a/b" paths: from the scene root, or from the prefab root inside a prefab.
    // Throws FieldError when nothing has that path.
    virtual GameObject& resolveObject(const std::string& reference) = 0;
    // The first component on the referenced object that `matches`; throws FieldError if none,
    // naming what was wanted (made only then).
    virtual Behaviour& resolveComponent(const std::string& reference,
                                        const std::function<bool(const Behaviour&)>& matches,
                                        const std::function<std::string()>& wanted) = 0;
    // Content files named by fields (sounds, sprites) are relative to the content folder.
    virtual std::string contentPath(const std::string& relative) = 0;
};

// What a component that makes objects from its fields (a road, a terrain) may ask of the scene
// being built.
class SceneBuild : public FieldContext {
public:
    // A prefab file's object, built below `parent` as an instance in the scene file would be:
    // its own pose is relative to `parent`, and its references are bound with the scene's.
    virtual GameObject& buildPrefab(const std::string& file, GameObject& parent) = 0;
};

// Where the objects and components of a copied hierarchy went.
class CopyMap {
public:
    virtual ~CopyMap() = default;
    virtual GameObject* object(GameObject* original) const = 0;
    virtual Behaviour* component(Behaviour* original) const = 0;
};

struct FieldInfo {
    std::string name;
    std::string typeName;
    std::function<void(Behaviour&, const nlohmann::json&, FieldContext&)> read;
    // Points references into a copied hierarchy at the copies (empty for plain values).
    std::function<void(Behaviour&, const CopyMap&)> remap;
};

struct OperationInfo {
    // Returns false when the argument does not fit the operation.
    std::function<bool(Behaviour&, const Argument&)> call;
    bool takesArgument = false;
};

// The hooks the engine walks or calls per step or frame. A class that keeps the empty default
// of one is left out of its walk and its contact delivery. To add a hook: a value here, a line
// in overriddenHooks (ClassInfoOf.h), and the walk or delivery that asks for it.
enum class Hook : std::uint8_t {
    FixedUpdate,
    Update,
    LateUpdate,
    Gui,
    TriggerEnter,
    TriggerStay,
    TriggerExit,
    CollisionEnter,
    CollisionStay,
    CollisionExit,
    BecameVisible,
    BecameInvisible,
    Count
};
// The hooks before this one are the frame walks, each with its own list in the scene.
constexpr std::size_t kWalkedHooks = static_cast<std::size_t>(Hook::TriggerEnter);
using HookSet = std::uint32_t;
constexpr HookSet hookBit(Hook hook) {
    return HookSet{1} << static_cast<unsigned>(hook);
}
constexpr HookSet kAllHooks = (HookSet{1} << static_cast<unsigned>(Hook::Count)) - 1;

struct ClassInfo {
    std::string name;
    // Which hooks the class overrides; all of them when the class was not described from its
    // type (a hand-made ClassInfo), so that nothing is ever skipped by mistake.
    HookSet hooks = kAllHooks;
    bool overrides(Hook hook) const { return (hooks & hookBit(hook)) != 0; }
    std::vector<FieldInfo> fields;
    std::map<std::string, OperationInfo, std::less<>> operations;
    std::function<std::unique_ptr<Behaviour>()> create;
    std::function<std::unique_ptr<Behaviour>(const Behaviour&)> clone;  // empty: not copyable
    // Run once every field of a loaded component is bound; throws FieldCheckError. May be empty.
    std::function<void(const Behaviour&, FieldContext&)> check;
    // Makes objects below the component's own, once a scene file has bound its fields and run
    // its check, before the file's other references are bound, so they may point at what it
    // made. Throws FieldError (or FieldCheckError to blame a field). May be empty.
    std::function<void(Behaviour&, SceneBuild&)> build;

    const FieldInfo* findField(std::string_view fieldName) const;
    const OperationInfo* findOperation(std::string_view operationName) const;
};

// "cr::GameController" -> "GameController": the name scene files use.
std::string shortTypeName(const std::type_info& type);

}  // namespace cr
