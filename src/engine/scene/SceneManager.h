#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneBuilder.h"

namespace Engine {

class Scene;

// Scenes by build index, on the running engine instance (its SceneLoader).
class SceneManager {
public:
    // Registers the builder of a scene. Several steps let a background load
    // spread the work (and its progress) over frames.
    static void Register(int buildIndex, std::string name, SceneBuilder builder);
    static void Register(int buildIndex, std::string name, std::vector<SceneBuilder> steps);
    static bool IsRegistered(int buildIndex);
    static int SceneCountInBuildSettings();

    // Replaces the active scene at the end of this frame (outside a frame: at
    // the end of the next one). ArgumentOutOfRangeException for an index that
    // is not registered.
    static void LoadScene(int buildIndex);
    // Builds the scene in the background, one step per frame, then replaces
    // the active scene at the end of a frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    static Scene& GetActiveScene();
    static int ActiveSceneBuildIndex();
};

}  // namespace Engine
