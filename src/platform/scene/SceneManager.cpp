/*
 * Turns a build index or a name into a build-list entry and has the engine swap in the scene made
 * from it. The async and plain calls meet in request(), which hands the engine a callback that
 * builds later and reports through a shared progress object; loadNow() skips that queue and swaps
 * at once. Both routes build first, so a failed build leaves the running scene in place.
 */
#include "platform/scene/SceneManager.h"

#include "platform/core/Engine.h"

namespace cr {

SceneLoadResult SceneManager::build(const BuildEntry& entry) const {
    return loader_.loadFile(engine_, entry.file, entry.name, entry.index);
}

std::shared_ptr<SceneLoadProgress> SceneManager::request(const BuildEntry* entry,
                                                         std::string_view asked) {
    auto progress = std::make_shared<SceneLoadProgress>();
    if (entry == nullptr) {
        lastError_ = "no scene " + std::string(asked) + " in the build list";
        engine_.log().error(lastError_);
        progress->isDone = true;
        progress->failed = true;
        return progress;
    }
    // Only the last load of a frame happens; one it replaces reports as done and failed.
    if (pending_) {
        pending_->isDone = true;
        pending_->failed = true;
    }
    pending_ = progress;
    // Copied so the callback owns its entry. It also captures this, so the manager must still
    // exist when the engine runs it.
    BuildEntry target = *entry;
    engine_.requestScene([this, target, progress](Engine&) -> std::unique_ptr<Scene> {
        // Cleared before the build, so a later request does not mark this finished load as
        // replaced.
        pending_.reset();
        SceneLoadResult result = build(target);
        progress->isDone = true;
        progress->progress = 1;
        if (!result.scene) {
            progress->failed = true;
            lastError_ = result.error;
            engine_.log().error(result.error);
        }
        return std::move(result.scene);
    });
    progress->progress = 0.9f;
    return progress;
}

bool SceneManager::loadScene(int buildIndex) {
    // Only a failed lookup shows here, because the build has not run yet; a broken scene file
    // still gives true and turns up later in lastError().
    return !loadSceneAsync(buildIndex)->failed;
}

bool SceneManager::loadScene(std::string_view name) {
    return !loadSceneAsync(name)->failed;
}

std::shared_ptr<const SceneLoadProgress> SceneManager::loadSceneAsync(int buildIndex) {
    std::string asked = "#";  // appended, not prefixed: GCC 12 warns falsely on "#" + string
    asked += std::to_string(buildIndex);
    return request(buildList_.byIndex(buildIndex), asked);
}

std::shared_ptr<const SceneLoadProgress> SceneManager::loadSceneAsync(std::string_view name) {
    std::string asked = "\"";
    asked.append(name).append("\"");
    return request(buildList_.byName(name), asked);
}

// Errors go back to the caller alone: neither the log nor lastError_ is touched.
std::string SceneManager::loadNow(std::string_view nameOrIndex) {
    const BuildEntry* entry = buildList_.byNameOrIndex(nameOrIndex);
    if (entry == nullptr) {
        return "no scene \"" + std::string(nameOrIndex) + "\" in the build list";
    }
    SceneLoadResult result = build(*entry);
    if (!result.scene) {
        return result.error;
    }
    engine_.setScene(std::move(result.scene));
    return {};
}

int SceneManager::currentIndex() const {
    return engine_.scene().buildIndex();
}

const std::string& SceneManager::currentName() const {
    return engine_.scene().name();
}

}  // namespace cr
