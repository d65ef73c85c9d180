#include "engine/scene/SceneManager.h"

#include "engine/core/Scene.h"
#include "engine/loop/Runtime.h"

namespace Engine {

void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
    std::vector<SceneBuilder> steps;
    steps.push_back(std::move(builder));
    Runtime::Current().RegisterScene(buildIndex, std::move(name), std::move(steps));
}

void SceneManager::Register(int buildIndex, std::string name, std::vector<SceneBuilder> steps) {
    Runtime::Current().RegisterScene(buildIndex, std::move(name), std::move(steps));
}

bool SceneManager::IsRegistered(int buildIndex) {
    return Runtime::Current().IsSceneRegistered(buildIndex);
}

int SceneManager::SceneCountInBuildSettings() {
    return Runtime::Current().SceneCount();
}

void SceneManager::LoadScene(int buildIndex) {
    Runtime::Current().LoadScene(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Runtime::Current().LoadSceneAsync(buildIndex);
}

Scene& SceneManager::GetActiveScene() {
    return Runtime::Current().ActiveScene();
}

int SceneManager::ActiveSceneBuildIndex() {
    return Runtime::Current().ActiveScene().BuildIndex();
}

}  // namespace Engine
