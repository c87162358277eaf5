#pragma once
// Builds a scene from its JSON file. Guarantees: the whole file is validated before anything
// goes live; every error names the file, the object path and the field (and line and column
// for unparsable JSON); a failed load returns no scene and changes nothing.
// Algorithm: each entry of the "objects" list is built as soon as it is parsed (objects,
// components, plain fields), and references are bound at the end, once every object exists.
// Only what a valid file needs stays in memory, so the time per object holds as files grow.
// A file that fails this way is read again as one document, checked in the order syntax ->
// top level -> objects -> fields, so the message names the first fault in that order.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Scene.h"
#include "platform/scene/ComponentRegistry.h"

namespace cr {

class Engine;

struct SceneLoadResult {
    std::unique_ptr<Scene> scene;  // null on failure
    std::string error;             // empty on success
};

class SceneLoader {
public:
    SceneLoader(const ComponentRegistry& registry, std::filesystem::path contentRoot)
        : registry_(registry), contentRoot_(std::move(contentRoot)) {}

    // `file` is relative to the content folder (or absolute).
    SceneLoadResult loadFile(Engine& engine, const std::filesystem::path& file,
                             const std::string& sceneName, int buildIndex) const;
    SceneLoadResult loadText(Engine& engine, std::string_view text, const std::string& fileName,
                             const std::string& sceneName, int buildIndex) const;
    // A prefab copied into the live scene at run time; returns null and logs on failure.
    // As in a scene file, its references look below the prefab root first, then in `scene`,
    // and its own position and rotation are relative to `parent`.
    GameObject* instantiatePrefab(Scene& scene, const std::filesystem::path& file,
                                  GameObject* parent = nullptr) const;

    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    const ComponentRegistry& registry() const { return registry_; }

private:
    const ComponentRegistry& registry_;
    std::filesystem::path contentRoot_;
};

}  // namespace cr
