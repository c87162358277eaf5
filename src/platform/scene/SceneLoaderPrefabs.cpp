// Prefab instances: the prefab file read once per load, and an instance's overrides read into
// patches on the prefab's objects. Guarantees: the same objects, checks and errors as laying
// the overrides over a copy of the prefab, in their order, the outermost winning; nesting
// stops at kMaxPrefabDepth. Algorithm: the prefab's description is shared and never copied;
// a patch holds only the keys, components and nested instances an override changes. A prefab
// of several objects is spread into the top-level list it is placed in, its overrides sorted
// out by the object their paths start at.
#include <string>
#include <vector>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/core/TextPosition.h"
#include "platform/scene/SceneLoaderDetail.h"

namespace cr::scene_detail {

const json& Builder::loadPrefab(const std::string& file, const std::string& context) {
    auto cached = prefabs_.find(file);
    if (cached != prefabs_.end()) {
        return cached->second;
    }
    ContentFile read = readContentFile(contentRoot_, file);
    if (!read.ok()) {
        throw SceneError(context + ": cannot open prefab file " + quote(file) + " (" + read.error +
                         ")");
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
const json& Builder::prefabBody(const json& instance, const std::string& context, int depth) {
    if (depth > kMaxPrefabDepth) {
        throw SceneError(context + ": prefabs nest too deep (a prefab that contains itself?)");
    }
    if (++instancesBuilt_ > kMaxInstancesPerLoad) {
        throw SceneError(context + ": the scene expands to more than " +
                         std::to_string(kMaxInstancesPerLoad) + " prefab instances");
    }
    const std::string prefabFile = instance["prefab"].get<std::string>();
    const json& prefab = loadPrefab(prefabFile, context);
    if (!prefab.is_object()) {
        throw SceneError(prefabFile + ": a prefab file must hold one object");
    }
    if (isGroup(prefab)) {
        throw SceneError(context + ": " + quote(prefabFile) +
                         " holds several objects; it goes only in a top-level \"objects\" list");
    }
    return prefab;
}

// The loaded prefab of an instance that names a prefab of several objects; null for anything
// else, which buildObject then reads (and checks) as usual.
const json* Builder::groupOf(const json& description, const Origin& origin) {
    if (!description.is_object()) {
        return nullptr;
    }
    const auto file = description.find("prefab");
    if (file == description.end() || !file->is_string()) {
        return nullptr;
    }
    const json& prefab =
        loadPrefab(file->get<std::string>(), objectContext(origin.file, description, nullptr));
    return isGroup(prefab) ? &prefab : nullptr;
}

// An entry of a top-level list: an object, or a prefab of several objects spread out in place.
void Builder::buildEntry(const json& description, const Origin& origin, int depth) {
    if (const json* group = groupOf(description, origin)) {
        buildGroup(description, *group, origin, depth);
        return;
    }
    buildObject(description, nullptr, origin, depth);
}

// The group's objects, each a root, in the group's order. The instance has no root of its own:
// it takes only overrides, whose paths start at one of the group's objects. References inside
// the group look from the scene root, where its objects are, so both sides reach each other.
void Builder::buildGroup(const json& instance, const json& group, const Origin& origin, int depth) {
    const std::string prefabFile = instance["prefab"].get<std::string>();
    const std::string context =
        objectContext(origin.file, instance, nullptr) + ": prefab " + quote(prefabFile);
    if (depth + 1 > kMaxPrefabDepth) {
        throw SceneError(context + ": prefabs nest too deep (a prefab that contains itself?)");
    }
    for (const auto& [key, value] : instance.items()) {
        if (key != "prefab" && key != "overrides" && !isComment(key)) {
            throw SceneError(context +
                             ": a prefab of several objects takes only \"overrides\", not " +
                             quote(key));
        }
    }
    for (const auto& [key, value] : group.items()) {
        if (key != "objects" && !isComment(key)) {
            throw SceneError(prefabFile + ": unknown top-level key " + quote(key));
        }
    }
    const json& members = group["objects"];
    if (!members.is_array()) {
        throw SceneError(prefabFile + ": \"objects\" must be a list");
    }
    std::vector<json> overridesOf(members.size(), json::object());
    if (instance.contains("overrides")) {
        const json& overrides = instance["overrides"];
        if (!overrides.is_object()) {
            throw SceneError(context + ": \"overrides\" must map child paths to values");
        }
        for (const auto& [path, values] : overrides.items()) {
            const std::size_t slash = path.find('/');
            const std::string first = path.substr(0, slash);
            std::size_t member = 0;
            while (member < members.size() && nameOf(members[member], context) != first) {
                ++member;
            }
            if (first.empty() || member == members.size()) {
                throw SceneError(context + ": override " + quote(path) +
                                 ": no such object (a path starts at one of the prefab's objects)");
            }
            const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
            overridesOf[member][rest] = values;
        }
    }
    const Origin inner{prefabFile, nullptr};
    for (std::size_t i = 0; i < members.size(); ++i) {
        buildMember(members[i], overridesOf[i], inner, depth + 1,
                    context + ": in " + quote(nameOf(members[i], context)));
    }
}

// One object of a group, with the overrides aimed at it (paths from the object itself).
void Builder::buildMember(const json& member, const json& overrides, const Origin& origin,
                          int depth, const std::string& context) {
    if (overrides.empty()) {
        buildEntry(member, origin, depth);
        return;
    }
    if (member.is_object() && member.contains("prefab")) {
        // An instance: the overrides join its own, on top, as for a nested prefab.
        json instance = member;
        for (const auto& [rest, values] : overrides.items()) {
            if (!values.is_object()) {
                throw SceneError(context + ": override " + quote(rest) + ": expected an object");
            }
            handOn(instance, rest, values, context + ": override " + quote(rest));
        }
        buildEntry(instance, origin, depth);
        return;
    }
    if (!member.is_object()) {
        throw SceneError(objectContext(origin.file, member, nullptr) +
                         ": an object must be a JSON object");
    }
    // A plain object: read as the root of a prefab, without its "#" paths starting there.
    const json instance = {{"overrides", overrides}};
    json top = objectTop(member);
    Patches patches;
    collectOverrides(member, instance, top, patches, context);
    buildPlainObject(top, nullptr, origin, depth, false, &member, nullptr,
                     patches.empty() ? nullptr : &patches, patchOf(&patches, member));
}

// An object's own keys: its description but its components, children and comments.
json Builder::objectTop(const json& description) {
    json top = json::object();
    for (const auto& [key, value] : description.items()) {
        if (key != "components" && key != "children" && !isComment(key)) {
            top[key] = value;
        }
    }
    return top;
}

// The prefab's own keys but its components and children, with the instance's laid over.
json Builder::prefabTop(const json& prefab, const json& instance) {
    json top = objectTop(prefab);
    for (const char* key : kObjectKeys) {
        if (instance.contains(key)) {
            top[key] = instance[key];
        }
    }
    return top;
}

// The name a description gives its object: its own, or else its prefab's.
std::string Builder::nameOf(const json& description, const std::string& context) {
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
std::string Builder::patchedName(const json& description, const Patches& patches,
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
const json* Builder::overrideTarget(const json& root, const json* extraChildren,
                                    const std::string& path, std::string& rest,
                                    const Patches& patches, const std::string& context) {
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
json* Builder::patchedComponent(const json& target, const json* extra, const std::string& type,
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
void Builder::handOn(json& instance, const std::string& rest, const json& values,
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
void Builder::collectOverrides(const json& prefab, const json& instance, json& top,
                               Patches& patches, const std::string& context) {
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
        const json* target = overrideTarget(prefab, extraChildren, path, rest, patches, context);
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

}  // namespace cr::scene_detail
