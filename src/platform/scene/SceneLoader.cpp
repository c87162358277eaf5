#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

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

std::string lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool isComment(const std::string& key) {
    return !key.empty() && key[0] == '_';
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

struct PendingComponent {
    Behaviour* component;
    json spec;
    Origin origin;
};

class Builder : public FieldContext {
public:
    Builder(Scene& scene, const ComponentRegistry& registry,
            const std::filesystem::path& contentRoot)
        : scene_(scene), registry_(registry), contentRoot_(contentRoot) {}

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
        Origin origin{file, nullptr};
        for (const auto& spec : document["objects"]) {
            buildObject(spec, nullptr, origin, 0);
        }
    }

    // A prefab file as the single root of the scene; for copies made at run time.
    GameObject& buildPrefabRoot(const std::string& prefabFile) {
        json instance = {{"prefab", prefabFile}};
        return buildObject(instance, nullptr, Origin{prefabFile, nullptr}, 0);
    }

    void bindFields() {
        for (auto& pending : pending_) {
            bindComponent(pending);
        }
    }

    GameObject& resolveObject(const std::string& reference) override {
        if (reference.empty() || reference[0] != '#') {
            throw FieldError("a reference must look like \"#Path/To/Object\", not " +
                             quote(reference));
        }
        std::string path = reference.substr(1);
        GameObject* found = nullptr;
        if (current_ != nullptr && current_->origin.prefabRoot != nullptr) {
            found = findBelow(*current_->origin.prefabRoot, path);
        }
        if (found == nullptr && !path.empty()) {
            found = findInScene(scene_, path);
        }
        if (found == nullptr) {
            throw FieldError("no object at " + quote(reference));
        }
        return *found;
    }

    Behaviour& resolveComponent(const std::string& reference,
                                const std::function<bool(const Behaviour&)>& matches,
                                std::string_view typeName) override {
        GameObject& object = resolveObject(reference);
        for (const auto& c : object.components()) {
            if (matches(*c)) {
                return *c;
            }
        }
        throw FieldError("object " + quote(reference) + " has no " + std::string(typeName));
    }

    std::string contentPath(const std::string& relative) override {
        return (contentRoot_ / relative).string();
    }

private:
    std::string where(const Origin& origin, const GameObject* object) const {
        return origin.file + ": object " + quote(object != nullptr ? object->path() : "?");
    }

    const json& loadPrefab(const std::string& file, const std::string& context) {
        auto cached = prefabs_.find(file);
        if (cached != prefabs_.end()) {
            return cached->second;
        }
        std::ifstream in(contentRoot_ / file);
        if (!in) {
            throw SceneError(context + ": cannot open prefab file " + quote(file));
        }
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        try {
            return prefabs_.emplace(file, json::parse(text)).first->second;
        } catch (const json::parse_error& e) {
            throw SceneError(file + ": " + lineAndColumn(text, e.byte) +
                             ": not valid JSON: " + e.what());
        }
    }

    // The prefab's description with the instance's overrides and own keys laid over it.
    json mergedPrefab(const json& instance, const std::string& file, const std::string& context,
                      int depth) {
        if (depth > kMaxPrefabDepth) {
            throw SceneError(context + ": prefabs nest too deep (a prefab that contains itself?)");
        }
        const std::string prefabFile = instance["prefab"].get<std::string>();
        json merged = loadPrefab(prefabFile, context);
        if (!merged.is_object()) {
            throw SceneError(prefabFile + ": a prefab file must hold one object");
        }
        for (const char* key : {"name", "tag", "active", "position", "rotation", "scale"}) {
            if (instance.contains(key)) {
                merged[key] = instance[key];
            }
        }
        for (const char* key : {"components", "children"}) {
            if (instance.contains(key) && instance[key].is_array()) {
                for (const auto& item : instance[key]) {
                    merged[key].push_back(item);
                }
            }
        }
        if (instance.contains("overrides")) {
            applyOverrides(merged, instance["overrides"], file + ": prefab " + quote(prefabFile));
        }
        return merged;
    }

    static json* childByPath(json& object, const std::string& path) {
        json* current = &object;
        std::stringstream parts(path);
        std::string part;
        while (!path.empty() && std::getline(parts, part, '/')) {
            json* next = nullptr;
            if (current->contains("children") && (*current)["children"].is_array()) {
                for (auto& child : (*current)["children"]) {
                    if (child.is_object() && child.value("name", "") == part) {
                        next = &child;
                        break;
                    }
                }
            }
            if (next == nullptr) {
                return nullptr;
            }
            current = next;
        }
        return current;
    }

    void applyOverrides(json& prefab, const json& overrides, const std::string& context) {
        if (!overrides.is_object()) {
            throw SceneError(context + ": \"overrides\" must map child paths to values");
        }
        for (const auto& [path, values] : overrides.items()) {
            json* target = childByPath(prefab, path);
            if (target == nullptr) {
                throw SceneError(context + ": override " + quote(path) + ": no such child");
            }
            if (!values.is_object()) {
                throw SceneError(context + ": override " + quote(path) + ": expected an object");
            }
            for (const auto& [key, value] : values.items()) {
                if (key == "name" || key == "tag" || key == "active" || key == "position" ||
                    key == "rotation" || key == "scale") {
                    (*target)[key] = value;
                    continue;
                }
                json* component = nullptr;
                if (target->contains("components")) {
                    for (auto& c : (*target)["components"]) {
                        if (c.is_object() && c.value("type", "") == key) {
                            component = &c;
                            break;
                        }
                    }
                }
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

    GameObject& buildObject(const json& spec, GameObject* parent, const Origin& origin, int depth) {
        std::string context = origin.file + ": object under " +
                              quote(parent != nullptr ? parent->path() : "(scene root)");
        if (!spec.is_object()) {
            throw SceneError(context + ": an object must be a JSON object");
        }
        if (spec.contains("prefab")) {
            if (!spec["prefab"].is_string()) {
                throw SceneError(context + ": \"prefab\" must be a file name");
            }
            json merged = mergedPrefab(spec, origin.file, context, depth + 1);
            std::string prefabFile = spec["prefab"].get<std::string>();
            return buildPlainObject(merged, parent, Origin{prefabFile, nullptr}, depth + 1, true);
        }
        if (spec.contains("overrides")) {
            throw SceneError(context + ": \"overrides\" only applies to a prefab instance");
        }
        return buildPlainObject(spec, parent, origin, depth, false);
    }

    GameObject& buildPlainObject(const json& spec, GameObject* parent, Origin origin, int depth,
                                 bool prefabRoot) {
        std::string context = origin.file + ": object under " +
                              quote(parent != nullptr ? parent->path() : "(scene root)");
        static const char* kKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                      "scale", "components", "children", "prefab",   "overrides"};
        for (const auto& [key, value] : spec.items()) {
            if (isComment(key) ||
                std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys)) {
                continue;
            }
            throw SceneError(context + ": unknown key " + quote(key));
        }
        if (!spec.contains("name") || !spec["name"].is_string() ||
            spec["name"].get<std::string>().empty()) {
            throw SceneError(context + ": every object needs a \"name\"");
        }
        GameObject& object = scene_.createObject(spec["name"].get<std::string>(), parent);
        if (prefabRoot) {
            origin.prefabRoot = &object;
        }
        applyObjectKeys(object, spec, origin);
        if (spec.contains("components")) {
            if (!spec["components"].is_array()) {
                throw SceneError(where(origin, &object) + ": \"components\" must be a list");
            }
            for (const auto& component : spec["components"]) {
                addComponent(object, component, origin);
            }
        }
        if (spec.contains("children")) {
            if (!spec["children"].is_array()) {
                throw SceneError(where(origin, &object) + ": \"children\" must be a list");
            }
            for (const auto& child : spec["children"]) {
                buildObject(child, &object, origin, depth);
            }
        }
        return object;
    }

    void applyObjectKeys(GameObject& object, const json& spec, const Origin& origin) {
        FieldContext& context = *this;
        try {
            if (spec.contains("tag")) {
                std::string tag;
                FieldCodec<std::string>::read(tag, spec["tag"], context);
                object.setTag(tag);
            }
            if (spec.contains("active")) {
                bool active = true;
                FieldCodec<bool>::read(active, spec["active"], context);
                object.setActive(active);
            }
            Vec3 v;
            if (spec.contains("position")) {
                FieldCodec<Vec3>::read(v, spec["position"], context);
                object.transform().setLocalPosition(v);
            }
            if (spec.contains("rotation")) {
                Quat q;
                FieldCodec<Quat>::read(q, spec["rotation"], context);
                object.transform().setLocalRotation(q);
            }
            if (spec.contains("scale")) {
                FieldCodec<Vec3>::read(v, spec["scale"], context);
                object.transform().setLocalScale(v);
            }
        } catch (const FieldError& e) {
            throw SceneError(where(origin, &object) + ": " + e.what());
        }
    }

    void addComponent(GameObject& object, const json& spec, const Origin& origin) {
        if (!spec.is_object() || !spec.contains("type") || !spec["type"].is_string()) {
            throw SceneError(where(origin, &object) + ": each component needs a \"type\"");
        }
        std::string type = spec["type"].get<std::string>();
        const ClassInfo* info = registry_.find(type);
        if (info == nullptr) {
            throw SceneError(where(origin, &object) + ": unknown component " + quote(type));
        }
        if (!info->create) {
            throw SceneError(where(origin, &object) + ": component " + quote(type) +
                             " cannot be made from a scene file");
        }
        Behaviour& component = object.addComponent(*info);
        if (spec.contains("enabled")) {
            if (!spec["enabled"].is_boolean()) {
                throw SceneError(where(origin, &object) + ": component " + quote(type) +
                                 ": field \"enabled\": expected true or false");
            }
            component.setEnabled(spec["enabled"].get<bool>());
        }
        pending_.push_back({&component, spec, origin});
    }

    void bindComponent(PendingComponent& pending) {
        Behaviour& component = *pending.component;
        const ClassInfo& info = component.classInfo();
        current_ = &pending;
        for (const auto& [key, value] : pending.spec.items()) {
            if (key == "type" || key == "enabled" || isComment(key)) {
                continue;
            }
            std::string label = where(pending.origin, &component.gameObject()) + ": component " +
                                quote(info.name) + ": field " + quote(key);
            const FieldInfo* field = info.findField(key);
            if (field == nullptr) {
                throw SceneError(label + ": unknown field" + knownFields(info));
            }
            try {
                field->read(component, value, *this);
            } catch (const FieldError& e) {
                throw SceneError(label + " (" + field->typeName + "): " + e.what());
            } catch (const json::exception& e) {
                throw SceneError(label + " (" + field->typeName + "): " + e.what());
            }
        }
        current_ = nullptr;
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
    std::vector<PendingComponent> pending_;
    std::map<std::string, json> prefabs_;
    PendingComponent* current_ = nullptr;
};

std::string readFile(const std::filesystem::path& path, bool& ok) {
    std::ifstream in(path);
    ok = static_cast<bool>(in);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

}  // namespace

SceneLoadResult SceneLoader::loadFile(Engine& engine, const std::filesystem::path& file,
                                      const std::string& sceneName, int buildIndex) const {
    bool ok = false;
    std::filesystem::path full = file.is_absolute() ? file : contentRoot_ / file;
    std::string text = readFile(full, ok);
    if (!ok) {
        return {nullptr, file.string() + ": cannot open the scene file"};
    }
    return loadText(engine, text, file.string(), sceneName, buildIndex);
}

SceneLoadResult SceneLoader::loadText(Engine& engine, const std::string& text,
                                      const std::string& fileName, const std::string& sceneName,
                                      int buildIndex) const {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::parse_error& e) {
        return {nullptr,
                fileName + ": " + lineAndColumn(text, e.byte) + ": not valid JSON: " + e.what()};
    }
    auto scene = std::make_unique<Scene>(engine, sceneName, buildIndex);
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
        Builder builder(staging, registry_, contentRoot_);
        GameObject& root = builder.buildPrefabRoot(file.string());
        builder.bindFields();
        return &scene.instantiate(root, parent);
    } catch (const std::exception& e) {
        scene.engine().log().error(e.what());
        return nullptr;
    }
}

}  // namespace cr
