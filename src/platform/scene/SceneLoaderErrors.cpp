// How a load names where a fault is: the file, the object's path (or where it sits when it
// has no name yet), and for a field the fields the component does have.
#include <string>

#include "platform/scene/SceneLoaderDetail.h"

namespace cr::scene_detail {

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

std::string Builder::where(const Origin& origin, const GameObject* object) const {
    return origin.file + ": object " + quote(object != nullptr ? object->path() : "?");
}

std::string Builder::componentWhere(const Behaviour& component, const Origin& origin) const {
    return where(origin, &component.gameObject()) + ": component " + quote(component.typeName());
}

std::string Builder::knownFields(const ClassInfo& info) {
    if (info.fields.empty()) {
        return " (this component has no fields)";
    }
    std::string list;
    for (const auto& f : info.fields) {
        list += (list.empty() ? "" : ", ") + f.name;
    }
    return " (known: " + list + ")";
}

}  // namespace cr::scene_detail
