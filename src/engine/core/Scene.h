#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Engine {

// A loaded (or loading) scene: its build index, its name and its root
// objects, which it owns. The persistent scene (objects that survive scene
// changes) has build index -1 and the name "DontDestroyOnLoad".
class Scene {
public:
    Scene(int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int BuildIndex() const { return _buildIndex; }
    const std::string& Name() const { return _name; }
    // True once the scene is part of the running world (not while a
    // background load is still building it, not after it was unloaded).
    bool IsLoaded() const { return _loaded; }

    std::size_t RootCount() const { return _roots.size(); }
    std::vector<Ref<GameObject>> GetRootGameObjects() const;
    // A new active root object in this scene.
    GameObject& CreateGameObject(std::string name = "GameObject");

private:
    // GameObject and Transform edit the root list as objects are freed or
    // re-parented; Lifecycle loads, unloads and moves roots between scenes.
    friend class GameObject;
    friend class Transform;
    friend class Lifecycle;

    // Marks the scene loaded and wakes its active roots (Awake/OnEnable).
    void Load();
    // Marks it unloaded, then OnDisable/OnDestroy of every object and frees them.
    void Unload();
    // Moves a root object and its tree to `to`; false when it is not a root here.
    bool MoveRoot(GameObject& root, Scene& to);

    int _buildIndex;
    std::string _name;
    bool _loaded = false;
    std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine
