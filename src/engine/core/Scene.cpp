#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace Engine {

Scene::Scene(int buildIndex, std::string name) : _buildIndex(buildIndex), _name(std::move(name)) {}

Scene::~Scene() {
    // Newest first, so objects go in the reverse of their creation.
    while (!_roots.empty())
        _roots.pop_back();
}

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() const {
    std::vector<Ref<GameObject>> out;
    out.reserve(_roots.size());
    for (const auto& root : _roots)
        out.emplace_back(root.get());
    return out;
}

GameObject& Scene::CreateGameObject(std::string name) {
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), *this));
    GameObject& ref = *object;
    ref._activeInHierarchy = _loaded;
    _roots.push_back(std::move(object));
    return ref;
}

void Scene::Load() {
    _loaded = true;
    std::vector<GameObject*> roots;
    for (const Ref<GameObject>& root : GetRootGameObjects())
        if (GameObject* o = root.Get(); o && o->_activeSelf && !o->_activeInHierarchy)
            roots.push_back(o);
    GameObject::ActivateHierarchies(roots);
}

void Scene::Unload() {
    // Objects made by the OnDestroy of the unloading objects land in an
    // unloaded scene: they never wake up and go with it.
    _loaded = false;
    for (const Ref<GameObject>& root : GetRootGameObjects())
        if (GameObject* o = root.Get())
            o->NotifyDestroyHierarchy();
    while (!_roots.empty())
        _roots.pop_back();
}

bool Scene::MoveRoot(GameObject& root, Scene& to) {
    auto it =
        std::find_if(_roots.begin(), _roots.end(), [&](const auto& p) { return p.get() == &root; });
    if (it == _roots.end())
        return false;
    std::unique_ptr<GameObject> owned = std::move(*it);
    _roots.erase(it);
    root.SetSceneOfTree(to);
    to._roots.push_back(std::move(owned));
    return true;
}

}  // namespace Engine
