#pragma once
// Scene switching by build index or name. A load takes effect at the end of the frame; a scene
// that fails to build is reported (file, object, field) and the current scene stays.
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"

namespace cr {

class Engine;

// What a background load reports; done once the scene is live (or has failed).
struct SceneLoadProgress {
    bool isDone = false;
    bool failed = false;
    float progress = 0;
};

class SceneManager {
public:
    SceneManager(Engine& engine, const SceneLoader& loader, BuildList buildList)
        : engine_(engine), loader_(loader), buildList_(std::move(buildList)) {}

    // Requests for the end of this frame; false (and a log line) when no such scene exists.
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    // The same switch, reported through the returned progress (loads are quick; it is done
    // at the end of the frame).
    std::shared_ptr<const SceneLoadProgress> loadSceneAsync(int buildIndex);
    std::shared_ptr<const SceneLoadProgress> loadSceneAsync(std::string_view name);

    // Builds and switches right away (start-up). Returns the error, empty on success.
    std::string loadNow(std::string_view nameOrIndex);

    int currentIndex() const;
    const std::string& currentName() const;
    const BuildList& buildList() const { return buildList_; }
    const std::string& lastError() const { return lastError_; }

private:
    std::shared_ptr<SceneLoadProgress> request(const BuildEntry* entry, std::string_view asked);
    SceneLoadResult build(const BuildEntry& entry) const;

    Engine& engine_;
    const SceneLoader& loader_;
    BuildList buildList_;
    std::string lastError_;
    std::shared_ptr<SceneLoadProgress> pending_;  // the load waiting for the end of the frame
};

}  // namespace cr
