#include "platform/scene/SceneLoader.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextPosition.h"
#include "platform/scene/CollisionLayers.h"

namespace cr {

namespace {

using json = nlohmann::json;

constexpr int kMaxPrefabDepth = 16;

// A load error; the message already names file, object and field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

bool isComment(const std::string& key) {
    return !key.empty() && key[0] == '_';
}

// The keys an object (or a prefab instance, or an override) sets on the object itself.
constexpr const char* kObjectKeys[] = {"name",     "tag",      "layer", "active",
                                       "position", "rotation", "scale"};

bool isObjectKey(const std::string& key) {
    return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys);
}

// Names an object by its path when its description has a name, else by where it sits.
std::string objectContext(const std::string& file, const json& description,
                          const GameObject* parent) {
    std::string parentPath = parent != nullptr ? parent->path() : "";
    if (description.is_object() && description.contains("name") &&
        description["name"].is_string() && !description["name"].get<std::string>().empty()) {
        std::string name = description["name"].get<std::string>();
        return file + ": object " + quote(parentPath.empty() ? name : parentPath + "/" + name);
    }
    return file + ": object under " + quote(parent != nullptr ? parentPath : "(scene root)");
}

// Finds by exact path from `root`, whether active or not. "" is the root itself.
GameObject* findBelow(GameObject& root, const std::string& path) {
    return path.empty() ? &root : root.findChild(path);
}

GameObject* findInScene(const Scene& scene, const std::string& path) {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* root : scene.roots()) {
        if (root->name() != first) {
            continue;
        }
        GameObject* found =
            slash == std::string::npos ? root : root->findChild(path.substr(slash + 1));
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

// Where a piece of a scene came from: the file, and the prefab root that "#" paths start at.
struct Origin {
    std::string file;
    GameObject* prefabRoot = nullptr;
};

// Roots by name, equal names in scene order. One flat table with open addressing: a scene of
// many roots indexes them in one allocation and finds one in about one cache miss.
class RootIndex {
public:
    void index(const std::vector<GameObject*>& roots) {
        std::size_t capacity = 16;
        while (capacity < 2 * roots.size()) {
            capacity *= 2;
        }
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        for (GameObject* root : roots) {
            const std::size_t hash = hashOf(root->name());
            std::size_t i = hash & mask_;
            while (slots_[i].root != nullptr) {
                i = (i + 1) & mask_;
            }
            slots_[i] = {hash, root};
        }
    }

    // The first non-null `look(root)` over the roots called `name`; equal names share one
    // probe run in the order they were indexed.
    template <class Look>
    GameObject* first(std::string_view name, Look&& look) const {
        if (slots_.empty()) {
            return nullptr;
        }
        const std::size_t hash = hashOf(name);
        for (std::size_t i = hash & mask_; slots_[i].root != nullptr; i = (i + 1) & mask_) {
            if (slots_[i].hash == hash && slots_[i].root->name() == name) {
                if (GameObject* found = look(*slots_[i].root)) {
                    return found;
                }
            }
        }
        return nullptr;
    }

private:
    struct Slot {
        std::size_t hash = 0;
        GameObject* root = nullptr;
    };
    static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
};

struct PendingComponent {
    Behaviour* component;
    json description;
    Origin origin;
};

// A field bound once every object exists: a reference, where fields are bound as they come.
struct PendingField {
    Behaviour* component;
    std::string key;
    json value;
    Origin origin;
};

// Thrown by a reference asked for while fields are bound as they come; not a FieldError, so
// that no codec wraps it.
struct Deferred {};

class Builder : public FieldContext {
public:
    // `liveScene`: where references not found in `scene` are looked up (run-time copies).
    Builder(Scene& scene, const ComponentRegistry& registry,
            const std::filesystem::path& contentRoot, const Scene* liveScene = nullptr)
        : scene_(scene), registry_(registry), contentRoot_(contentRoot), liveScene_(liveScene) {}

    // Binds each component's plain fields as soon as it is made and keeps only its references
    // for bindFields, so that no description outlives its object. The errors are the same,
    // but they may come in another order.
    void bindAsBuilt() { bindAsBuilt_ = true; }

    void buildDocument(const json& document, const std::string& file) {
        if (!document.is_object()) {
            throw SceneError(file + ": the file must hold an object with an \"objects\" list");
        }
        for (const auto& [key, value] : document.items()) {
            if (key != "objects" && !isComment(key)) {
                throw SceneError(file + ": unknown top-level key " + quote(key));
            }
        }
        if (!document.contains("objects") || !document["objects"].is_array()) {
            throw SceneError(file + ": \"objects\" must be a list");
        }
        for (const auto& description : document["objects"]) {
            buildRoot(description, file);
        }
    }

    // One entry of the file's "objects" list.
    void buildRoot(const json& description, const std::string& file) {
        buildObject(description, nullptr, Origin{file, nullptr}, 0);
    }

    // A prefab file as the single root of the scene; for copies made at run time.
    GameObject& buildPrefabRoot(const std::string& prefabFile) {
        json instance = {{"prefab", prefabFile}};
        return buildObject(instance, nullptr, Origin{prefabFile, nullptr}, 0);
    }

    void bindFields() {
        // Every object exists now and binding adds none, so root names can be indexed once.
        rootsByName_.index(scene_.roots());
        for (auto& pending : pending_) {
            bindComponent(pending);
        }
        for (auto& pending : pendingFields_) {
            bindField(*pending.component, pending.key, pending.value, pending.origin);
        }
    }

    GameObject& resolveObject(const std::string& reference) override {
        deferWhileBuilding();
        if (reference.empty() || reference[0] != '#') {
            throw FieldError("a reference must look like \"#Path/To/Object\", not " +
                             quote(reference));
        }
        std::string path = reference.substr(1);
        GameObject* found = nullptr;
        if (origin_ != nullptr && origin_->prefabRoot != nullptr) {
            found = findBelow(*origin_->prefabRoot, path);
        }
        if (found == nullptr && !path.empty()) {
            found = findInRoots(path);
        }
        if (found == nullptr && !path.empty() && liveScene_ != nullptr) {
            found = findInScene(*liveScene_, path);
        }
        if (found == nullptr) {
            throw FieldError("no object at " + quote(reference));
        }
        return *found;
    }

    Behaviour& resolveComponent(const std::string& reference,
                                const std::function<bool(const Behaviour&)>& matches,
                                const std::function<std::string()>& wanted) override {
        deferWhileBuilding();
        GameObject& object = resolveObject(reference);
        for (const auto& c : object.components()) {
            if (matches(*c)) {
                return *c;
            }
        }
        throw FieldError("object " + quote(reference) + " has no " + wanted());
    }

    // As findInScene, through the index of root names.
    GameObject* findInRoots(const std::string& path) const {
        auto slash = path.find('/');
        return rootsByName_.first(std::string_view(path).substr(0, slash), [&](GameObject& root) {
            return slash == std::string::npos ? &root : root.findChild(path.substr(slash + 1));
        });
    }

    // Names in scene files are untrusted: they stay inside the content folder and name a
    // regular file of bounded size.
    std::string contentPath(const std::string& relative) override {
        ContentFile file = checkContentFile(contentRoot_, relative);
        if (!file.ok()) {
            throw FieldError(quote(relative) + ": " + file.error);
        }
        return file.path.string();
    }

private:
    void applyLayer(GameObject& object, const json& name, const Origin& origin) {
        const std::string context = where(origin, &object) + ": key \"layer\"";
        if (!name.is_string()) {
            throw SceneError(context + ": a layer name from " + quote(CollisionLayers::kFile));
        }
        const CollisionLayers& known = collisionLayers(context);
        std::optional<int> layer = known.indexOf(name.get<std::string>());
        if (!layer) {
            throw SceneError(context + ": unknown layer " + quote(name.get<std::string>()) +
                             " (not in " + quote(CollisionLayers::kFile) + ")");
        }
        object.setCollisionLayer(*layer, known.maskOf(*layer));
    }

    // Read once per load, on the first object that names a layer.
    const CollisionLayers& collisionLayers(const std::string& context) {
        if (layers_) {
            return *layers_;
        }
        ContentFile read = readContentFile(contentRoot_, CollisionLayers::kFile);
        if (!read.ok()) {
            throw SceneError(context + ": cannot open the layers file " +
                             quote(CollisionLayers::kFile) + " (" + read.error + ")");
        }
        const std::string_view text = read.text();
        try {
            layers_ = CollisionLayers::parse(parseContentJson(text), CollisionLayers::kFile);
        } catch (const json::parse_error& e) {
            throw SceneError(std::string(CollisionLayers::kFile) + ": " +
                             describePosition(text, e.byte) + ": not valid JSON: " + e.what());
        } catch (const std::runtime_error& e) {
            throw SceneError(std::string(e.what()) + " (met at " + context + ")");
        }
        return *layers_;
    }

    std::string where(const Origin& origin, const GameObject* object) const {
        return origin.file + ": object " + quote(object != nullptr ? object->path() : "?");
    }

    const json& loadPrefab(const std::string& file, const std::string& context) {
        auto cached = prefabs_.find(file);
        if (cached != prefabs_.end()) {
            return cached->second;
        }
        ContentFile read = readContentFile(contentRoot_, file);
        if (!read.ok()) {
            throw SceneError(context + ": cannot open prefab file " + quote(file) + " (" +
                             read.error + ")");
        }
        const std::string_view text = read.text();
        try {
            return prefabs_.emplace(file, parseContentJson(text)).first->second;
        } catch (const json::parse_error& e) {
            throw SceneError(file + ": " + describePosition(text, e.byte) +
                             ": not valid JSON: " + e.what());
        } catch (const JsonRefused& e) {
            throw SceneError(file + ": " + e.what());
        }
    }

    // The loaded description of an instance's prefab, checked to be one object.
    const json& prefabBody(const json& instance, const std::string& context, int depth) {
        if (depth > kMaxPrefabDepth) {
            throw SceneError(context + ": prefabs nest too deep (a prefab that contains itself?)");
        }
        const std::string prefabFile = instance["prefab"].get<std::string>();
        const json& prefab = loadPrefab(prefabFile, context);
        if (!prefab.is_object()) {
            throw SceneError(prefabFile + ": a prefab file must hold one object");
        }
        return prefab;
    }

    // An object's own keys: its description but its components, children and comments.
    static json objectTop(const json& description) {
        json top = json::object();
        for (const auto& [key, value] : description.items()) {
            if (key != "components" && key != "children" && !isComment(key)) {
                top[key] = value;
            }
        }
        return top;
    }

    // The prefab's own keys but its components and children, with the instance's laid over.
    static json prefabTop(const json& prefab, const json& instance) {
        json top = objectTop(prefab);
        for (const char* key : kObjectKeys) {
            if (instance.contains(key)) {
                top[key] = instance[key];
            }
        }
        return top;
    }

    // What an instance's overrides change in one object of its prefab. The prefab's loaded
    // description is shared by all its instances and never copied: an instance copies only
    // what it changes. The keys are laid over the object's own; a changed component is built
    // from its copy; a nested instance is built from its copy, which holds what was handed on.
    struct Patch {
        json keys = json::object();
        std::map<const json*, json> components;
        std::optional<json> instance;
    };
    // By the description of the object (or nested instance) they change.
    using Patches = std::map<const json*, Patch>;

    static const Patch* patchOf(const Patches* patches, const json& description) {
        if (patches == nullptr) {
            return nullptr;
        }
        auto it = patches->find(&description);
        return it != patches->end() ? &it->second : nullptr;
    }

    // The name a description gives its object: its own, or else its prefab's.
    std::string nameOf(const json& description, const std::string& context) {
        if (!description.is_object()) {
            return {};
        }
        if (description.contains("name") && description["name"].is_string()) {
            return description["name"].get<std::string>();
        }
        if (description.contains("prefab") && description["prefab"].is_string()) {
            const json& prefab = loadPrefab(description["prefab"].get<std::string>(), context);
            if (prefab.is_object() && prefab.contains("name") && prefab["name"].is_string()) {
                return prefab["name"].get<std::string>();
            }
        }
        return {};
    }

    // The name an object answers to while overrides are read: an earlier override may have
    // renamed it.
    std::string patchedName(const json& description, const Patches& patches,
                            const std::string& context) {
        if (const Patch* patch = patchOf(&patches, description)) {
            if (patch->instance) {
                return nameOf(*patch->instance, context);
            }
            if (patch->keys.contains("name")) {
                const json& name = patch->keys["name"];
                return name.is_string() ? name.get<std::string>() : std::string();
            }
        }
        return nameOf(description, context);
    }

    // Follows `path` down the children of the prefab root, whose children are the prefab's and
    // then the instance's own (`extraChildren`). It stops at a nested prefab instance, whose
    // children exist only in its own file; `rest` is then the path left below that instance.
    const json* overrideTarget(const json& root, const json* extraChildren, const std::string& path,
                               std::string& rest, const Patches& patches,
                               const std::string& context) {
        const json* current = &root;
        std::size_t start = 0;
        rest.clear();
        while (start < path.size()) {
            if (current != &root && current->contains("prefab")) {
                rest = path.substr(start);
                return current;
            }
            std::size_t slash = path.find('/', start);
            std::size_t end = slash == std::string::npos ? path.size() : slash;
            std::string part = path.substr(start, end - start);
            start = slash == std::string::npos ? path.size() : slash + 1;
            const json* next = nullptr;
            auto look = [&](const json& children) {
                if (next != nullptr || !children.is_array()) {
                    return;
                }
                for (const auto& child : children) {
                    if (patchedName(child, patches, context) == part) {
                        next = &child;
                        return;
                    }
                }
            };
            if (current->contains("children")) {
                look((*current)["children"]);
            }
            if (current == &root && extraChildren != nullptr) {
                look(*extraChildren);
            }
            if (next == nullptr) {
                return nullptr;
            }
            current = next;
        }
        return current;
    }

    // The copy of `target`'s first component of `type` (as changed so far), made on first use;
    // the root's components are the prefab's and then the instance's own (`extra`).
    static json* patchedComponent(const json& target, const json* extra, const std::string& type,
                                  Patch& patch) {
        auto find = [&](const json& components) -> json* {
            for (const auto& component : components) {
                auto it = patch.components.find(&component);
                const json& now = it != patch.components.end() ? it->second : component;
                if (now.is_object() && now.value("type", "") == type) {
                    if (it == patch.components.end()) {
                        it = patch.components.emplace(&component, component).first;
                    }
                    return &it->second;
                }
            }
            return nullptr;
        };
        json* found = target.contains("components") ? find(target["components"]) : nullptr;
        if (found == nullptr && extra != nullptr) {
            found = find(*extra);
        }
        return found;
    }

    // An override aimed into a nested prefab instance joins that instance's own overrides, on
    // top of them, and is applied when the nested prefab is read.
    static void handOn(json& instance, const std::string& rest, const json& values,
                       const std::string& context) {
        if (instance.contains("overrides") && !instance["overrides"].is_object()) {
            throw SceneError(context + ": \"overrides\" must map child paths to values");
        }
        for (const auto& [key, value] : values.items()) {
            if (rest.empty() && isObjectKey(key)) {
                instance[key] = value;
                continue;
            }
            json& slot = instance["overrides"][rest][key];
            if (slot.is_object() && value.is_object()) {
                slot.update(value);
            } else {
                slot = value;
            }
        }
    }

    // Reads an instance's overrides, in their order, into patches on its prefab: the same
    // objects, the same checks and the same errors as laying them over a copy of the prefab.
    // The root's own keys go straight into `top`.
    void collectOverrides(const json& prefab, const json& instance, json& top, Patches& patches,
                          const std::string& context) {
        const json& overrides = instance["overrides"];
        if (!overrides.is_object()) {
            throw SceneError(context + ": \"overrides\" must map child paths to values");
        }
        auto listed = [&](const char* key) -> const json* {
            return instance.contains(key) && instance[key].is_array() ? &instance[key] : nullptr;
        };
        const json* extraComponents = listed("components");
        const json* extraChildren = listed("children");
        for (const auto& [path, values] : overrides.items()) {
            std::string rest;
            const json* target =
                overrideTarget(prefab, extraChildren, path, rest, patches, context);
            if (target == nullptr) {
                throw SceneError(context + ": override " + quote(path) + ": no such child");
            }
            if (!values.is_object()) {
                throw SceneError(context + ": override " + quote(path) + ": expected an object");
            }
            Patch& patch = patches[target];
            if (target != &prefab && target->contains("prefab")) {
                if (!patch.instance) {
                    patch.instance = *target;
                }
                handOn(*patch.instance, rest, values, context + ": override " + quote(path));
                continue;
            }
            for (const auto& [key, value] : values.items()) {
                if (isObjectKey(key)) {
                    (target == &prefab ? top : patch.keys)[key] = value;
                    continue;
                }
                json* component = patchedComponent(
                    *target, target == &prefab ? extraComponents : nullptr, key, patch);
                if (component == nullptr || !value.is_object()) {
                    throw SceneError(context + ": override " + quote(path) + ": no component " +
                                     quote(key) + " to override");
                }
                for (const auto& [field, fieldValue] : value.items()) {
                    (*component)[field] = fieldValue;
                }
            }
        }
    }

    // `patches`: what the prefab instance being built changes in the objects below.
    GameObject& buildObject(const json& description, GameObject* parent, const Origin& origin,
                            int depth, const Patches* patches = nullptr) {
        if (!description.is_object()) {
            throw SceneError(objectContext(origin.file, description, parent) +
                             ": an object must be a JSON object");
        }
        const Patch* patch = patchOf(patches, description);
        if (patch != nullptr && patch->instance) {
            return buildObject(*patch->instance, parent, origin, depth);
        }
        if (description.contains("prefab")) {
            std::string context = objectContext(origin.file, description, parent);
            if (!description["prefab"].is_string()) {
                throw SceneError(context + ": \"prefab\" must be a file name");
            }
            // The merged description only keeps the keys it knows; check the rest here.
            rejectUnknownKeys(description, [&] { return context; });
            std::string prefabFile = description["prefab"].get<std::string>();
            const json& prefab = prefabBody(description, context, depth + 1);
            json top = prefabTop(prefab, description);
            Patches changes;
            if (description.contains("overrides")) {
                collectOverrides(prefab, description, top, changes,
                                 context + ": prefab " + quote(prefabFile));
            }
            const bool extended =
                description.contains("components") || description.contains("children");
            return buildPlainObject(top, parent, Origin{prefabFile, nullptr}, depth + 1, true,
                                    &prefab, extended ? &description : nullptr,
                                    changes.empty() ? nullptr : &changes,
                                    patchOf(&changes, prefab));
        }
        if (description.contains("overrides")) {
            throw SceneError(objectContext(origin.file, description, parent) +
                             ": \"overrides\" only applies to a prefab instance");
        }
        if (patch != nullptr && !patch->keys.empty()) {
            json top = objectTop(description);
            for (const auto& [key, value] : patch->keys.items()) {
                top[key] = value;
            }
            return buildPlainObject(top, parent, origin, depth, false, &description, nullptr,
                                    patches, patch);
        }
        return buildPlainObject(description, parent, origin, depth, false, nullptr, nullptr,
                                patches, patch);
    }

    template <class Context>
    static void rejectUnknownKeys(const json& description, const Context& context) {
        static const char* kOtherKeys[] = {"components", "children", "prefab", "overrides"};
        for (const auto& [key, value] : description.items()) {
            if (isComment(key) || isObjectKey(key) ||
                std::find(std::begin(kOtherKeys), std::end(kOtherKeys), key) !=
                    std::end(kOtherKeys)) {
                continue;
            }
            throw SceneError(std::string(context()) + ": unknown key " + quote(key));
        }
    }

    // `body`, when given, holds the components and children in place of `description`;
    // `extra` adds its own after them (an instance's to its prefab root's). `patch` changes
    // this object's components and `patches` the objects below.
    GameObject& buildPlainObject(const json& description, GameObject* parent, Origin origin,
                                 int depth, bool prefabRoot, const json* body = nullptr,
                                 const json* extra = nullptr, const Patches* patches = nullptr,
                                 const Patch* patch = nullptr) {
        auto context = [&] { return objectContext(origin.file, description, parent); };
        rejectUnknownKeys(description, context);
        const auto name = description.find("name");
        if (name == description.end() || !name->is_string() ||
            name->get_ref<const std::string&>().empty()) {
            throw SceneError(context() + ": every object needs a \"name\"");
        }
        GameObject& object = scene_.createObject(name->get<std::string>(), parent);
        if (prefabRoot) {
            origin.prefabRoot = &object;
        }
        applyObjectKeys(object, description, origin);
        const json& parts = body != nullptr ? *body : description;
        auto each = [&](const char* key, auto&& visit) {
            if (const auto list = parts.find(key); list != parts.end()) {
                if (!list->is_array()) {
                    throw SceneError(where(origin, &object) + ": \"" + key + "\" must be a list");
                }
                for (const auto& item : *list) {
                    visit(item);
                }
            }
            if (extra == nullptr) {
                return;
            }
            if (const auto list = extra->find(key); list != extra->end() && list->is_array()) {
                for (const auto& item : *list) {
                    visit(item);
                }
            }
        };
        each("components", [&](const json& component) {
            if (patch != nullptr) {
                if (auto it = patch->components.find(&component); it != patch->components.end()) {
                    addComponent(object, it->second, origin);
                    return;
                }
            }
            addComponent(object, component, origin);
        });
        each("children",
             [&](const json& child) { buildObject(child, &object, origin, depth, patches); });
        return object;
    }

    void applyObjectKeys(GameObject& object, const json& description, const Origin& origin) {
        FieldContext& context = *this;
        auto apply = [&](const char* key, auto&& set) {
            const auto value = description.find(key);
            if (value == description.end()) {
                return;
            }
            try {
                set(*value);
            } catch (const FieldError& e) {
                throw SceneError(where(origin, &object) + ": key " + quote(key) + ": " + e.what());
            }
        };
        apply("tag", [&](const json& j) {
            std::string tag;
            FieldCodec<std::string>::read(tag, j, context);
            object.setTag(tag);
        });
        if (const auto layer = description.find("layer"); layer != description.end()) {
            applyLayer(object, *layer, origin);
        }
        apply("active", [&](const json& j) {
            bool active = true;
            FieldCodec<bool>::read(active, j, context);
            object.setActive(active);
        });
        apply("position", [&](const json& j) {
            Vec3 v;
            FieldCodec<Vec3>::read(v, j, context);
            object.transform().setLocalPosition(v);
        });
        apply("rotation", [&](const json& j) {
            Quat q;
            FieldCodec<Quat>::read(q, j, context);
            object.transform().setLocalRotation(q);
        });
        apply("scale", [&](const json& j) {
            Vec3 v;
            FieldCodec<Vec3>::read(v, j, context);
            object.transform().setLocalScale(v);
        });
    }

    void addComponent(GameObject& object, const json& description, const Origin& origin) {
        const auto typeAt = description.find("type");
        if (!description.is_object() || typeAt == description.end() || !typeAt->is_string()) {
            throw SceneError(where(origin, &object) + ": each component needs a \"type\"");
        }
        const std::string& type = typeAt->get_ref<const std::string&>();
        const ClassInfo* info = registry_.find(type);
        if (info == nullptr) {
            throw SceneError(where(origin, &object) + ": unknown component " + quote(type));
        }
        if (!info->create) {
            throw SceneError(where(origin, &object) + ": component " + quote(type) +
                             " cannot be made from a scene file");
        }
        Behaviour& component = object.addComponent(*info);
        if (const auto enabled = description.find("enabled"); enabled != description.end()) {
            if (!enabled->is_boolean()) {
                throw SceneError(where(origin, &object) + ": component " + quote(type) +
                                 ": field \"enabled\": expected true or false");
            }
            component.setEnabled(enabled->get<bool>());
        }
        if (!bindAsBuilt_) {
            pending_.push_back({&component, description, origin});
            return;
        }
        forEachField(description, [&](const std::string& key, const json& value) {
            // A field that holds references is known by its remap; waiting costs no throw.
            const FieldInfo* field = info->findField(key);
            if (field != nullptr && field->remap) {
                pendingFields_.push_back({&component, key, value, origin});
                return;
            }
            building_ = true;
            deferred_ = false;
            bindField(component, key, value, origin, field);
            building_ = false;
            if (deferred_) {
                pendingFields_.push_back({&component, key, value, origin});
            }
        });
    }

    // A reference may point at an object later in the file: while objects are still being
    // made, the field waits for bindFields. Noted apart from the throw, in case a codec
    // swallows it.
    void deferWhileBuilding() {
        if (building_) {
            deferred_ = true;
            throw Deferred{};
        }
    }

    template <class F>
    static void forEachField(const json& description, F&& visit) {
        for (const auto& [key, value] : description.items()) {
            if (key != "type" && key != "enabled" && !isComment(key)) {
                visit(key, value);
            }
        }
    }

    void bindComponent(PendingComponent& pending) {
        forEachField(pending.description, [&](const std::string& key, const json& value) {
            bindField(*pending.component, key, value, pending.origin);
        });
    }

    // `known`: the field, when the caller has looked it up already.
    void bindField(Behaviour& component, const std::string& key, const json& value,
                   const Origin& origin, const FieldInfo* known = nullptr) {
        const ClassInfo& info = component.classInfo();
        // Built only for an error: paths cost a string per level.
        auto label = [&] {
            return where(origin, &component.gameObject()) + ": component " + quote(info.name) +
                   ": field " + quote(key);
        };
        const FieldInfo* field = known != nullptr ? known : info.findField(key);
        if (field == nullptr) {
            throw SceneError(label() + ": unknown field" + knownFields(info));
        }
        origin_ = &origin;
        try {
            field->read(component, value, *this);
        } catch (const Deferred&) {
            // bound again by bindFields
        } catch (const FieldError& e) {
            throw SceneError(label() + " (" + field->typeName + "): " + e.what());
        } catch (const json::exception& e) {
            throw SceneError(label() + " (" + field->typeName + "): " + e.what());
        }
        origin_ = nullptr;
    }

    static std::string knownFields(const ClassInfo& info) {
        if (info.fields.empty()) {
            return " (this component has no fields)";
        }
        std::string list;
        for (const auto& f : info.fields) {
            list += (list.empty() ? "" : ", ") + f.name;
        }
        return " (known: " + list + ")";
    }

    Scene& scene_;
    const ComponentRegistry& registry_;
    const std::filesystem::path& contentRoot_;
    std::optional<CollisionLayers> layers_;
    const Scene* liveScene_;
    std::vector<PendingComponent> pending_;
    std::vector<PendingField> pendingFields_;
    std::map<std::string, json> prefabs_;
    const Origin* origin_ = nullptr;  // of the field being bound
    bool bindAsBuilt_ = false;
    bool building_ = false;  // binding a field while objects are still being made
    bool deferred_ = false;  // that field asked for a reference
    RootIndex rootsByName_;
};

// Reads a scene file's "objects" list one entry at a time and hands each entry on as soon as
// it is parsed, so that a large file never sits in memory as one document. It takes only the
// plain form: an object holding one "objects" list and comment keys. Anything else stops it
// with an exception, and so does any fault; the loader then reads the file as a whole, which
// names the first fault exactly.
class ObjectStream {
public:
    explicit ObjectStream(std::function<void(const json&)> onEntry)
        : onEntry_(std::move(onEntry)) {}

    // True when the text had the plain form throughout.
    bool finished() const { return sawObjects_ && depth_.open() == 0; }

    bool null() {
        return value([](Dom& dom) { return dom.null(); });
    }
    bool boolean(bool v) {
        return value([&](Dom& dom) { return dom.boolean(v); });
    }
    bool number_integer(json::number_integer_t v) {
        return value([&](Dom& dom) { return dom.number_integer(v); });
    }
    bool number_unsigned(json::number_unsigned_t v) {
        return value([&](Dom& dom) { return dom.number_unsigned(v); });
    }
    bool number_float(json::number_float_t v, const json::string_t& text) {
        return value([&](Dom& dom) { return dom.number_float(v, text); });
    }
    bool string(json::string_t& v) {
        return value([&](Dom& dom) { return dom.string(v); });
    }
    bool binary(json::binary_t& v) {
        return value([&](Dom& dom) { return dom.binary(v); });
    }
    bool key(json::string_t& k) {
        depth_.check();
        if (dom_) {
            return dom_->key(k);
        }
        // Only the root object's own keys get here.
        if (k == "objects" && !sawObjects_) {
            sawObjects_ = true;
            next_ = Next::Objects;
        } else if (isComment(k)) {
            next_ = Next::Comment;
        } else {
            notPlain();
        }
        return true;
    }
    bool start_object(std::size_t n) {
        depth_.check();
        depth_.push();
        if (dom_) {
            return dom_->start_object(n);
        }
        const std::size_t level = depth_.open();
        if (level == 1) {
            return true;  // the root
        }
        if (level == 2 && next_ == Next::Comment) {
            begin(false);
        } else if (level == 3) {
            begin(true);  // an entry of the list
        } else {
            notPlain();
        }
        return dom_->start_object(n);
    }
    bool end_object() {
        if (dom_) {
            bool ok = dom_->end_object();
            endContainer();
            return ok;
        }
        depth_.pop();
        return true;
    }
    bool start_array(std::size_t n) {
        depth_.check();
        depth_.push();
        if (dom_) {
            return dom_->start_array(n);
        }
        if (depth_.open() != 2) {
            notPlain();
        }
        if (next_ == Next::Comment) {
            begin(false);
            return dom_->start_array(n);
        }
        return true;  // the "objects" list
    }
    bool end_array() {
        if (dom_) {
            bool ok = dom_->end_array();
            endContainer();
            return ok;
        }
        depth_.pop();
        return true;
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& e) {
        throw e;
    }

private:
    using Dom = nlohmann::detail::json_sax_dom_parser<json>;
    enum class Next { Objects, Comment };

    struct NotPlain : std::runtime_error {
        NotPlain() : std::runtime_error("not a plain scene file") {}
    };
    [[noreturn]] static void notPlain() { throw NotPlain(); }

    // A value that is no list or object: inside an entry, or a comment's.
    template <class F>
    bool value(F&& add) {
        depth_.check();
        if (dom_) {
            return add(*dom_);
        }
        if (depth_.open() != 1 || next_ != Next::Comment) {
            notPlain();
        }
        return true;
    }

    void begin(bool isEntry) {
        entry_ = json();
        dom_.emplace(entry_);
        entryLevel_ = depth_.open();
        isEntry_ = isEntry;
    }

    void endContainer() {
        if (depth_.open() == entryLevel_) {
            dom_.reset();
            if (isEntry_) {
                onEntry_(entry_);
            }
            entry_ = json();
        }
        depth_.pop();
    }

    std::function<void(const json&)> onEntry_;
    JsonDepth depth_;
    bool sawObjects_ = false;
    Next next_ = Next::Comment;
    json entry_;
    std::optional<Dom> dom_;
    std::size_t entryLevel_ = 0;
    bool isEntry_ = false;
};

// The fast way, for a valid file in the plain form: each entry is built as soon as it is
// parsed. Null on anything else; nothing it made survives. `byLibrary` says which JSON reader
// walks the text; the quick one sets it when it gives up on the text, which then wants
// another try with the library's.
std::unique_ptr<Scene> loadStreamed(Engine& engine, std::string_view text,
                                    const std::string& fileName, const std::string& sceneName,
                                    int buildIndex, const ComponentRegistry& registry,
                                    const std::filesystem::path& contentRoot, bool& byLibrary) {
    auto scene = std::make_unique<Scene>(engine, sceneName, buildIndex);
    try {
        Builder builder(*scene, registry, contentRoot);
        builder.bindAsBuilt();
        ObjectStream stream([&](const json& entry) { builder.buildRoot(entry, fileName); });
        if (byLibrary) {
            json_detail::librarySax(text, stream);
        } else if (!json_detail::quickSax(text, stream)) {
            byLibrary = true;
            return nullptr;
        }
        if (!stream.finished()) {
            return nullptr;
        }
        builder.bindFields();
    } catch (...) {
        return nullptr;
    }
    return scene;
}

}  // namespace

SceneLoadResult SceneLoader::loadFile(Engine& engine, const std::filesystem::path& file,
                                      const std::string& sceneName, int buildIndex) const {
    // A relative name comes from content and must stay inside its folder; an absolute one is
    // the caller's own choice (tests keep their scenes beside them), still a bounded regular
    // file.
    ContentFile read = file.is_absolute()
                           ? readContentFile(file.parent_path(), file.filename().string())
                           : readContentFile(contentRoot_, file.string());
    if (!read.ok()) {
        return {nullptr, file.string() + ": cannot open the scene file (" + read.error + ")"};
    }
    return loadText(engine, read.text(), file.string(), sceneName, buildIndex);
}

SceneLoadResult SceneLoader::loadText(Engine& engine, std::string_view text,
                                      const std::string& fileName, const std::string& sceneName,
                                      int buildIndex) const {
    bool byLibrary = false;
    auto scene = loadStreamed(engine, text, fileName, sceneName, buildIndex, registry_,
                              contentRoot_, byLibrary);
    if (!scene && byLibrary) {
        scene = loadStreamed(engine, text, fileName, sceneName, buildIndex, registry_, contentRoot_,
                             byLibrary);
    }
    if (scene) {
        return {std::move(scene), {}};
    }
    // Read again as one document, which finds the first fault in the order the file is
    // checked: syntax, then the top level, then each object, then the fields.
    json document;
    try {
        document = parseContentJson(text);
    } catch (const json::parse_error& e) {
        return {nullptr,
                fileName + ": " + describePosition(text, e.byte) + ": not valid JSON: " + e.what()};
    } catch (const JsonRefused& e) {
        return {nullptr, fileName + ": " + e.what()};
    }
    scene = std::make_unique<Scene>(engine, sceneName, buildIndex);
    try {
        Builder builder(*scene, registry_, contentRoot_);
        builder.buildDocument(document, fileName);
        builder.bindFields();
    } catch (const SceneError& e) {
        return {nullptr, e.what()};
    } catch (const std::exception& e) {
        return {nullptr, fileName + ": " + e.what()};
    }
    return {std::move(scene), {}};
}

GameObject* SceneLoader::instantiatePrefab(Scene& scene, const std::filesystem::path& file,
                                           GameObject* parent) const {
    // Built apart and copied in, so that the live scene never sees half-bound components.
    Scene staging(scene.engine(), "prefab", -1);
    try {
        Builder builder(staging, registry_, contentRoot_, &scene);
        GameObject& root = builder.buildPrefabRoot(file.string());
        builder.bindFields();
        if (parent != nullptr) {
            // As in a scene file, the prefab's own pose is relative to its parent; the copy keeps
            // the world pose of what it copies, so give the original that world pose first.
            Transform& pose = root.transform();
            pose.setPosition(parent->transform().transformPoint(pose.localPosition()));
            pose.setRotation(parent->transform().rotation() * pose.localRotation());
        }
        return &scene.instantiate(root, parent);
    } catch (const std::exception& e) {
        scene.engine().log().error(e.what());
        return nullptr;
    }
}

}  // namespace cr
