// Fields and references. Guarantees: a reference inside a prefab looks below the prefab root
// first, then from the scene root, then in the live scene for run-time copies; a field's error
// names the component, the field and its type. Algorithm: a reference asked for while objects
// are still being made defers its field to the end; roots are then indexed by name once.
#include <string>

#include "platform/core/ContentFile.h"
#include "platform/scene/SceneLoaderDetail.h"

namespace cr::scene_detail {

namespace {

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

}  // namespace

void Builder::bindFields() {
    // Every object of the file exists now; builds add only below their own objects.
    rootsByName_.index(scene_.roots());
    runBuilds();
    for (auto& pending : pending_) {
        bindComponent(pending);
    }
    for (auto& pending : pendingFields_) {
        bindField(*pending.component, pending.key, pending.value, pending.origin);
    }
    for (auto& [component, origin] : checks_) {
        checkComponent(*component, origin);
    }
}

// Components that make objects go first: their own references, then every check of the round,
// then the builds, so that the rest of the file may point at what they made. By index, in
// rounds: a build may copy in a prefab that holds another builder.
void Builder::runBuilds() {
    std::size_t bound = 0;
    std::size_t boundFields = 0;
    std::size_t built = 0;
    while (built < builders_.size()) {
        for (; bound < builderPending_.size(); ++bound) {
            bindComponent(builderPending_[bound]);
        }
        for (; boundFields < builderFields_.size(); ++boundFields) {
            const PendingField pending = builderFields_[boundFields];
            bindField(*pending.component, pending.key, pending.value, pending.origin);
        }
        const std::size_t round = builders_.size();
        for (std::size_t i = built; i < round; ++i) {
            checkComponent(*builders_[i].first, builders_[i].second);
        }
        for (; built < round; ++built) {
            const auto [component, origin] = builders_[built];
            buildComponent(*component, origin);
        }
    }
}

void Builder::checkComponent(Behaviour& component, const Origin& origin) {
    if (!component.classInfo().check) {
        return;
    }
    try {
        component.classInfo().check(component, *this);
    } catch (const FieldCheckError& e) {
        throw SceneError(componentWhere(component, origin) + ": field " + quote(e.field) + ": " +
                         e.what());
    }
}

void Builder::buildComponent(Behaviour& component, const Origin& origin) {
    buildOrigin_ = origin;
    try {
        component.classInfo().build(component, *this);
    } catch (const FieldCheckError& e) {
        throw SceneError(componentWhere(component, origin) + ": field " + quote(e.field) + ": " +
                         e.what());
    } catch (const FieldError& e) {
        throw SceneError(componentWhere(component, origin) + ": " + e.what());
    }
}

GameObject& Builder::buildPrefab(const std::string& file, GameObject& parent) {
    return buildObject(json{{"prefab", file}}, &parent, buildOrigin_, 0);
}

GameObject& Builder::resolveObject(const std::string& reference) {
    deferWhileBuilding();
    if (reference.empty() || reference[0] != '#') {
        throw FieldError("a reference must look like \"#Path/To/Object\", not " + quote(reference));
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

Behaviour& Builder::resolveComponent(const std::string& reference,
                                     const std::function<bool(const Behaviour&)>& matches,
                                     const std::function<std::string()>& wanted) {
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
GameObject* Builder::findInRoots(const std::string& path) const {
    auto slash = path.find('/');
    return rootsByName_.first(std::string_view(path).substr(0, slash), [&](GameObject& root) {
        return slash == std::string::npos ? &root : root.findChild(path.substr(slash + 1));
    });
}

// Names in scene files are untrusted: they stay inside the content folder and name a
// regular file of bounded size.
std::string Builder::contentPath(const std::string& relative) {
    ContentFile file = checkContentFile(contentRoot_, relative);
    if (!file.ok()) {
        throw FieldError(quote(relative) + ": " + file.error);
    }
    return file.path.string();
}

// A reference may point at an object later in the file: while objects are still being
// made, the field waits for bindFields. Noted apart from the throw, in case a codec
// swallows it.
void Builder::deferWhileBuilding() {
    if (building_) {
        deferred_ = true;
        throw Deferred{};
    }
}

void Builder::bindComponent(PendingComponent& pending) {
    forEachField(pending.description, [&](const std::string& key, const json& value) {
        bindField(*pending.component, key, value, pending.origin);
    });
}

// `known`: the field, when the caller has looked it up already.
void Builder::bindField(Behaviour& component, const std::string& key, const json& value,
                        const Origin& origin, const FieldInfo* known) {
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

}  // namespace cr::scene_detail
