#include "platform/scene/SceneLoader.h"

#include <nlohmann/json.hpp>

#include "platform/core/ContentFile.h"
#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TextPosition.h"
#include "platform/scene/SceneLoaderDetail.h"

namespace cr {

using scene_detail::Builder;
using scene_detail::json;
using scene_detail::loadStreamed;
using scene_detail::SceneError;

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
