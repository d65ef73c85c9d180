#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/AsyncOperation.h"
#include "engine/scene/SceneBuilder.h"

namespace Engine {

class Lifecycle;
class Scene;

// The scenes of one engine instance by build index, and their loading: a
// load asked for during a frame (at once or in the background, one build
// step per frame) waits for the frame's scene-load point, where the engine
// instance calls ProcessPendingLoad. Only one load is pending at a time: a
// new request supersedes the one before it (a background load ends
// cancelled).
//
// Replacing the active scene unloads the old one through the lifecycle and
// activates the new one there; the notices tell the engine instance first
// (its systems and listeners see the old scene before it goes and the new
// one once it is active). The engine instance creates one and makes it
// current; SceneManager reaches it through SceneLoader::Current().
class SceneLoader {
public:
    struct Notices {
        // Before a scene's objects are unloaded.
        std::function<void(Scene&)> Unloading;
        // After a scene has become the active one.
        std::function<void(Scene&)> Activated;
    };

    SceneLoader(Lifecycle& lifecycle, Notices notices);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    // The loader of the running engine instance (InvalidOperationException
    // when none runs), or nullptr.
    static SceneLoader& Current();
    static SceneLoader* TryCurrent() { return _current; }
    // Makes `loader` the current one (nullptr: none); returns the previous.
    static SceneLoader* SetCurrent(SceneLoader* loader);

    // Registers (or replaces) the build steps of a scene.
    // ArgumentOutOfRangeException for a negative index, ArgumentException
    // without steps or with an empty one; an empty name becomes "Scene <i>".
    void Register(int buildIndex, std::string name, std::vector<SceneBuilder> steps);
    bool IsRegistered(int buildIndex) const;
    int Count() const { return static_cast<int>(_definitions.size()); }

    // Loads for the next scene-load point. ArgumentOutOfRangeException for an
    // index that is not registered.
    void Load(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadAsync(int buildIndex);
    // Builds and activates a scene at once (the caller makes sure no frame
    // is walking the scene).
    void LoadNow(int buildIndex);
    // The frame's scene-load point: a pending load builds its next step or
    // replaces the active scene.
    void ProcessPendingLoad();
    // Forgets a pending load (shutdown), without a notice to its operation.
    void DropPendingLoad();

    // The unloading notice, then OnDisable/OnDestroy of every object of the
    // scene (through the lifecycle).
    void Unload(Scene& scene);

private:
    struct Definition {
        std::string Name;
        std::vector<SceneBuilder> Steps;
    };
    struct PendingLoad {
        int BuildIndex = -1;
        std::shared_ptr<AsyncOperation> Operation;  // null for Load
        std::unique_ptr<Scene> Building;            // background loads
        std::size_t StepsDone = 0;
    };

    void Supersede(int byIndex);
    std::unique_ptr<Scene> Build(int buildIndex);
    void RunBuildStep(Scene& scene, const SceneBuilder& step, std::size_t index);
    void Activate(std::unique_ptr<Scene> scene);

    static inline SceneLoader* _current = nullptr;

    Lifecycle& _lifecycle;
    Notices _notices;
    std::map<int, Definition> _definitions;
    std::unique_ptr<PendingLoad> _pending;
};

}  // namespace Engine
