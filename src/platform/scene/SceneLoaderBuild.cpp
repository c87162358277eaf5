// Objects and components from their descriptions. Guarantees: every key of an object and
// every component type is checked, and an error names the file, the object and the key; a
// component's plain fields are bound as it is made when the load asks for it, its references
// once every object exists. Algorithm: a description is built depth first, a prefab instance
// through its prefab's body with the instance's changes laid over.
#include <optional>
#include <string>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TextPosition.h"
#include "platform/scene/CollisionLayers.h"
#include "platform/scene/SceneLoaderDetail.h"

namespace cr::scene_detail {

// Turns descriptions into live objects, starting with a check of the top-level keys before
// anything is made. Entries go through buildRoot to buildObject, which settles prefab instances
// and patches, then to buildPlainObject, which creates the object, applies its keys, adds its
// components and recurses into its children. Components leave their waiting fields, checks and
// builds in the Builder's lists, so bindFields has to run after the last description is built.
// Patches are matched by the address of a description, so descriptions travel by reference all the
// way down.
void Builder::buildDocument(const json& document, const std::string& file) {
    if (!document.is_object()) {
        throw SceneError(file + ": the file must hold an object with an \"objects\" list");
    }
    // Runs ahead of the test for "objects" so that a misspelt key is named: {"object": []} reports
    // unknown key "object" instead of a missing list.
    for (const auto& [key, value] : document.items()) {
        if (key != "objects" && !isComment(key)) {
            throw SceneError(file + ": unknown top-level key " + quote(key));
        }
    }
    // contains comes first because operator[] on a const json must not be given a missing key.
    if (!document.contains("objects") || !document["objects"].is_array()) {
        throw SceneError(file + ": \"objects\" must be a list");
    }
    for (const auto& description : document["objects"]) {
        buildRoot(description, file);
    }
}

// One entry of the file's "objects" list.
void Builder::buildRoot(const json& description, const std::string& file) {
    // With no prefab root in the origin, "#" paths in this entry are looked up from the scene
    // roots.
    buildEntry(description, Origin{file, nullptr}, 0);
}

// A prefab file as the single root of the scene; for copies made at run time.
GameObject& Builder::buildPrefabRoot(const std::string& prefabFile) {
    // Made into a one-key instance, {"prefab": file}, so that a run-time copy passes through the
    // same checks as an instance written in a scene. The local may die on return, since whatever
    // waits for bindFields holds its own copy of the json.
    json instance = {{"prefab", prefabFile}};
    return buildObject(instance, nullptr, Origin{prefabFile, nullptr}, 0);
}

// `patches`: what the prefab instance being built changes in the objects below.
GameObject& Builder::buildObject(const json& description, GameObject* parent, const Origin& origin,
                                 int depth, const Patches* patches) {
    if (!description.is_object()) {
        throw SceneError(objectContext(origin.file, description, parent) +
                         ": an object must be a JSON object");
    }
    // The lookup is by address: a copy of the description would find no patch.
    const Patch* patch = patchOf(patches, description);
    // A nested instance changed from outside is built from its patched copy. That copy already
    // holds the overrides handed on to it, so no patches go along, which also keeps this branch
    // from being taken again.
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
        // Depth counts prefab nesting, not the object tree. An instance met at depth 0 asks for
        // its body at 1 and its children are built at 1, so an instance among them asks at 2;
        // plain children leave the number as it is.
        const json& prefab = prefabBody(description, context, depth + 1);
        json top = prefabTop(prefab, description);
        // Keys of an instance mean nothing at a prefab file's root; unread, they would pass.
        for (const char* key : {"prefab", "overrides"}) {
            if (prefab.contains(key)) {
                throw SceneError(objectContext(prefabFile, top, parent) + ": unknown key " +
                                 quote(key));
            }
        }
        // Holds this instance's changes alone. They are collected before the build because they
        // may also alter `top`, and they are keyed by addresses inside the shared `prefab`, which
        // is therefore passed on as the body itself.
        Patches changes;
        if (description.contains("overrides")) {
            collectOverrides(prefab, description, top, changes,
                             context + ": prefab " + quote(prefabFile));
        }
        const bool extended =
            description.contains("components") || description.contains("children");
        // The last argument picks out the changes to the components of the prefab's own root,
        // filed under the address of `prefab`. The origin now names the prefab's file, and
        // components or children the instance adds are built under it too.
        return buildPlainObject(top, parent, Origin{prefabFile, nullptr}, depth + 1, true, &prefab,
                                extended ? &description : nullptr,
                                changes.empty() ? nullptr : &changes, patchOf(&changes, prefab));
    }
    if (description.contains("overrides")) {
        throw SceneError(objectContext(origin.file, description, parent) +
                         ": \"overrides\" only applies to a prefab instance");
    }
    if (patch != nullptr && !patch->keys.empty()) {
        // The keys are merged into a copy, such as "active": false over the prefab's true, while
        // the untouched description stays the body. Its components and children keep their
        // addresses, so their own patches are still found.
        json top = objectTop(description);
        for (const auto& [key, value] : patch->keys.items()) {
            top[key] = value;
        }
        return buildPlainObject(top, parent, origin, depth, false, &description, nullptr, patches,
                                patch);
    }
    return buildPlainObject(description, parent, origin, depth, false, nullptr, nullptr, patches,
                            patch);
}

// `body`, when given, holds the components and children in place of `description`;
// `extra` adds its own after them (an instance's to its prefab root's). `patch` changes
// this object's components and `patches` the objects below.
GameObject& Builder::buildPlainObject(const json& description, GameObject* parent, Origin origin,
                                      int depth, bool prefabRoot, const json* body,
                                      const json* extra, const Patches* patches,
                                      const Patch* patch) {
    // A lambda, so that the text is put together only when an error needs it.
    auto context = [&] { return objectContext(origin.file, description, parent); };
    rejectUnknownKeys(description, context);
    const auto name = description.find("name");
    // The order matters: get_ref throws on a value that is not a string, so the type is tested
    // before the emptiness.
    if (name == description.end() || !name->is_string() ||
        name->get_ref<const std::string&>().empty()) {
        throw SceneError(context() + ": every object needs a \"name\"");
    }
    // Counted before the object is made: number 250,000 passes and number 250,001 throws without
    // being created. The count runs over the whole Builder, prefab copies included.
    if (++objectsBuilt_ > kMaxObjectsPerLoad) {
        throw SceneError(context() + ": the scene expands to more than " +
                         std::to_string(kMaxObjectsPerLoad) + " objects");
    }
    GameObject& object = scene_.createObject(name->get<std::string>(), parent);
    // `origin` is this call's own copy, so the new root is seen by the components and children
    // below and not by the caller's siblings.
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
            // By reference on purpose, as the visitors below look up the address of the item among
            // the patches.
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
    // A changed component is built from its patched copy in the same place, so the order of
    // components stays that of the list.
    each("components", [&](const json& component) {
        if (patch != nullptr) {
            if (auto it = patch->components.find(&component); it != patch->components.end()) {
                addComponent(object, it->second, origin);
                return;
            }
        }
        addComponent(object, component, origin);
    });
    // Children follow the components, so in the waiting lists a parent's components stand before
    // those of its children, and bindFields works through them in that order.
    each("children",
         [&](const json& child) { buildObject(child, &object, origin, depth, patches); });
    return object;
}

void Builder::applyObjectKeys(GameObject& object, const json& description, const Origin& origin) {
    FieldContext& context = *this;
    // A missing key leaves the object as it was created. Values are read into a local first, so a
    // failed read sets nothing on the object.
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
    // Kept out of `apply`: a layer needs the layers file, and applyLayer's errors already name the
    // object and the key.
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

void Builder::applyLayer(GameObject& object, const json& name, const Origin& origin) {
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
    // Index and mask come from the same table and are set together, so the object collides as its
    // layer says.
    object.setCollisionLayer(*layer, known.maskOf(*layer));
}

// Read once per load, on the first object that names a layer.
const CollisionLayers& Builder::collisionLayers(const std::string& context) {
    // A failed read throws before `layers_` is filled, so a value here means a complete parse.
    // Later objects take this way out, which is why `context` in the errors below names the first
    // object that asked.
    if (layers_) {
        return *layers_;
    }
    ContentFile read = readContentFile(contentRoot_, CollisionLayers::kFile);
    if (!read.ok()) {
        throw SceneError(context + ": cannot open the layers file " +
                         quote(CollisionLayers::kFile) + " (" + read.error + ")");
    }
    // Declared outside the try because the handler needs the same text to turn the byte offset
    // into a position.
    const std::string_view text = read.text();
    try {
        layers_ = CollisionLayers::parse(parseContentJson(text), CollisionLayers::kFile);
    } catch (const json::parse_error& e) {
        throw SceneError(std::string(CollisionLayers::kFile) + ": " +
                         describePosition(text, e.byte) + ": not valid JSON: " + e.what());
    } catch (const JsonRefused& e) {
        // Its message names no file: the fault is the layers file's, not the scene's.
        throw SceneError(std::string(CollisionLayers::kFile) + ": " + e.what() + " (met at " +
                         context + ")");
    } catch (const std::runtime_error& e) {
        throw SceneError(std::string(e.what()) + " (met at " + context + ")");
    }
    return *layers_;
}

void Builder::addComponent(GameObject& object, const json& description, const Origin& origin) {
    // find on json that is not an object merely gives end(), so it can come before the is_object
    // test.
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
    // Dealt with here because forEachField skips "type" and "enabled"; neither is looked up as a
    // field of the class.
    if (const auto enabled = description.find("enabled"); enabled != description.end()) {
        if (!enabled->is_boolean()) {
            throw SceneError(where(origin, &object) + ": component " + quote(type) +
                             ": field \"enabled\": expected true or false");
        }
        component.setEnabled(enabled->get<bool>());
    }
    // A component with a build is checked by runBuilds just before that build, so it is left out
    // of `checks_`, which bindFields goes through at the very end.
    const bool builds = static_cast<bool>(info->build);
    if (builds) {
        builders_.emplace_back(&component, origin);
    } else if (info->check) {
        checks_.emplace_back(&component, origin);
    }
    // The whole description is copied and its fields wait for bindFields, so an unknown field is
    // reported there and not here.
    if (!bindAsBuilt_) {
        (builds ? builderPending_ : pending_).push_back({&component, description, origin});
        return;
    }
    auto& waiting = builds ? builderFields_ : pendingFields_;
    forEachField(description, [&](const std::string& key, const json& value) {
        // A field that holds references is known by its remap; waiting costs no throw.
        const FieldInfo* field = info->findField(key);
        if (field != nullptr && field->remap) {
            waiting.push_back({&component, key, value, origin});
            return;
        }
        // While this is set, a codec that asks for a reference makes deferWhileBuilding set
        // `deferred_` and throw; bindField swallows that throw and returns as usual, so the flag
        // is what tells. It is reset for each field, or one deferred field would make the plain
        // ones after it wait too. A deferred field is read again from the start in bindFields.
        building_ = true;
        deferred_ = false;
        bindField(component, key, value, origin, field);
        building_ = false;
        if (deferred_) {
            waiting.push_back({&component, key, value, origin});
        }
    });
}

}  // namespace cr::scene_detail
