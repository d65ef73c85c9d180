/*
 * Static front for game code that keeps no state: registration and loading go to the current
 * SceneLoader, questions about the active scene to the current Lifecycle. Both are looked up on
 * each call, so the answers follow whichever engine instance is current.
 */
#include "engine/scene/SceneManager.h"

#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/scene/SceneLoader.h"

namespace Engine {

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
    // A single builder becomes a list of one step, so a background load of it jumps from 0 to 0.9
    // in one go.
    std::vector<SceneBuilder> steps;
    steps.push_back(std::move(builder));
    SceneLoader::Current().Register(buildIndex, std::move(name), std::move(steps));
}

void SceneManager::Register(int buildIndex, std::string name, std::vector<SceneBuilder> steps) {
    SceneLoader::Current().Register(buildIndex, std::move(name), std::move(steps));
}

bool SceneManager::IsRegistered(int buildIndex) {
    return SceneLoader::Current().IsRegistered(buildIndex);
}

int SceneManager::SceneCountInBuildSettings() {
    return SceneLoader::Current().Count();
}

void SceneManager::LoadScene(int buildIndex) {
    SceneLoader::Current().Load(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return SceneLoader::Current().LoadAsync(buildIndex);
}

// During a background load this is still the old scene, until the new one is activated.
Scene& SceneManager::GetActiveScene() {
    return Lifecycle::Current().ActiveScene();
}

int SceneManager::ActiveSceneBuildIndex() {
    return Lifecycle::Current().ActiveScene().BuildIndex();
}

}  // namespace Engine
