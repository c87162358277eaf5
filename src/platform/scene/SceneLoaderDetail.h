#pragma once
// Private to platform/scene: what the parts of SceneLoader share. The builder that turns
// descriptions into objects, the little things every part names (errors, origins, comment
// keys) and the streamed load. The parts are SceneLoader.cpp (the loader's calls),
// SceneLoaderStream.cpp (reading a file entry by entry), SceneLoaderBuild.cpp (objects and
// components), SceneLoaderPrefabs.cpp (prefab instances and their overrides),
// SceneLoaderBinding.cpp (fields and references) and SceneLoaderErrors.cpp (naming a fault).
#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/ClassInfo.h"
#include "platform/core/Scene.h"
#include "platform/scene/CollisionLayers.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

class Engine;

namespace scene_detail {

using json = nlohmann::json;

inline constexpr int kMaxPrefabDepth = 16;
// What one load may expand to: ten small prefabs of ten instances each would otherwise build
// millions of objects and take the machine's memory before any other check could fail.
inline constexpr std::size_t kMaxObjectsPerLoad = 250'000;
inline constexpr std::size_t kMaxInstancesPerLoad = 50'000;

// A load error; the message already names file, object and field.
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline std::string quote(const std::string& s) {
    return "\"" + s + "\"";
}

// One key for notes, so that a misspelt key is never taken for one.
inline bool isComment(const std::string& key) {
    return key == "_comment";
}

// The keys an object (or a prefab instance, or an override) sets on the object itself.
inline constexpr const char* kObjectKeys[] = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale"};

inline bool isObjectKey(const std::string& key) {
    return std::find(std::begin(kObjectKeys), std::end(kObjectKeys), key) != std::end(kObjectKeys);
}

std::string objectContext(const std::string& file, const json& description,
                          const GameObject* parent);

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

class Builder : public SceneBuild {
public:
    // `liveScene`: where references not found in `scene` are looked up (run-time copies).
    Builder(Scene& scene, const ComponentRegistry& registry,
            const std::filesystem::path& contentRoot, const Scene* liveScene = nullptr)
        : scene_(scene), registry_(registry), contentRoot_(contentRoot), liveScene_(liveScene) {}

    // Binds each component's plain fields as soon as it is made and keeps only its references
    // for bindFields, so that no description outlives its object. The errors are the same,
    // but they may come in another order.
    void bindAsBuilt() { bindAsBuilt_ = true; }

    void buildDocument(const json& document, const std::string& file);
    void buildRoot(const json& description, const std::string& file);
    GameObject& buildPrefabRoot(const std::string& prefabFile);
    void bindFields();

    GameObject& resolveObject(const std::string& reference) override;
    Behaviour& resolveComponent(const std::string& reference,
                                const std::function<bool(const Behaviour&)>& matches,
                                const std::function<std::string()>& wanted) override;
    GameObject* findInRoots(const std::string& path) const;
    std::string contentPath(const std::string& relative) override;
    GameObject& buildPrefab(const std::string& file, GameObject& parent) override;

private:
    void applyLayer(GameObject& object, const json& name, const Origin& origin);
    const CollisionLayers& collisionLayers(const std::string& context);
    std::string where(const Origin& origin, const GameObject* object) const;
    std::string componentWhere(const Behaviour& component, const Origin& origin) const;
    const json& loadPrefab(const std::string& file, const std::string& context);
    const json& prefabBody(const json& instance, const std::string& context, int depth);
    // A prefab of several objects ("objects", as a scene file has): placed in a top-level list,
    // its objects become roots there, each in turn.
    static bool isGroup(const json& prefab) {
        return prefab.is_object() && prefab.contains("objects");
    }
    const json* groupOf(const json& description, const Origin& origin);
    void buildEntry(const json& description, const Origin& origin, int depth);
    void buildGroup(const json& instance, const json& group, const Origin& origin, int depth);
    void buildMember(const json& member, const json& overrides, const Origin& origin, int depth,
                     const std::string& context);
    static json objectTop(const json& description);
    static json prefabTop(const json& prefab, const json& instance);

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

    std::string nameOf(const json& description, const std::string& context);
    std::string patchedName(const json& description, const Patches& patches,
                            const std::string& context);
    const json* overrideTarget(const json& root, const json* extraChildren, const std::string& path,
                               std::string& rest, const Patches& patches,
                               const std::string& context);
    static json* patchedComponent(const json& target, const json* extra, const std::string& type,
                                  Patch& patch);
    static void handOn(json& instance, const std::string& rest, const json& values,
                       const std::string& context);
    void collectOverrides(const json& prefab, const json& instance, json& top, Patches& patches,
                          const std::string& context);
    GameObject& buildObject(const json& description, GameObject* parent, const Origin& origin,
                            int depth, const Patches* patches = nullptr);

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

    GameObject& buildPlainObject(const json& description, GameObject* parent, Origin origin,
                                 int depth, bool prefabRoot, const json* body = nullptr,
                                 const json* extra = nullptr, const Patches* patches = nullptr,
                                 const Patch* patch = nullptr);
    void applyObjectKeys(GameObject& object, const json& description, const Origin& origin);
    void addComponent(GameObject& object, const json& description, const Origin& origin);
    void deferWhileBuilding();

    template <class F>
    static void forEachField(const json& description, F&& visit) {
        for (const auto& [key, value] : description.items()) {
            if (key != "type" && key != "enabled" && !isComment(key)) {
                visit(key, value);
            }
        }
    }

    void runBuilds();
    void checkComponent(Behaviour& component, const Origin& origin);
    void buildComponent(Behaviour& component, const Origin& origin);
    void bindComponent(PendingComponent& pending);
    void bindField(Behaviour& component, const std::string& key, const json& value,
                   const Origin& origin, const FieldInfo* known = nullptr);
    static std::string knownFields(const ClassInfo& info);

    Scene& scene_;
    const ComponentRegistry& registry_;
    const std::filesystem::path& contentRoot_;
    std::optional<CollisionLayers> layers_;
    const Scene* liveScene_;
    std::vector<PendingComponent> pending_;
    std::vector<PendingField> pendingFields_;
    std::vector<std::pair<Behaviour*, Origin>> checks_;
    // Components with a build, and what of theirs is bound before it runs.
    std::vector<std::pair<Behaviour*, Origin>> builders_;
    std::vector<PendingComponent> builderPending_;
    std::vector<PendingField> builderFields_;
    Origin buildOrigin_;  // of the component whose build is running
    std::map<std::string, json> prefabs_;
    const Origin* origin_ = nullptr;  // of the field being bound
    bool bindAsBuilt_ = false;
    std::size_t objectsBuilt_ = 0;
    std::size_t instancesBuilt_ = 0;
    bool building_ = false;  // binding a field while objects are still being made
    bool deferred_ = false;  // that field asked for a reference
    RootIndex rootsByName_;
};

// The fast way, for a valid file in the plain form: each entry is built as soon as it is
// parsed. Null on anything else; nothing it made survives. `byLibrary` says which JSON reader
// walks the text; the quick one sets it when it gives up on the text, which then wants
// another try with the library's.
std::unique_ptr<Scene> loadStreamed(Engine& engine, std::string_view text,
                                    const std::string& fileName, const std::string& sceneName,
                                    int buildIndex, const ComponentRegistry& registry,
                                    const std::filesystem::path& contentRoot, bool& byLibrary);

}  // namespace scene_detail

}  // namespace cr
