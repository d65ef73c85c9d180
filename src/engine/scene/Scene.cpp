/*
 * Keeps a scene's root objects in one owning list, in creation order, and hands out references to
 * them without giving up ownership.
 */
#include "engine/scene/Scene.h"

#include "engine/core/Transform.h"
#include "engine/loop/Runtime.h"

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
    // An object made before the scene counts as loaded starts inactive in the hierarchy.
    ref._activeInHierarchy = _loaded;
    // Growing the vector moves only the owning pointers, so the returned reference stays valid.
    _roots.push_back(std::move(object));
    return ref;
}

}  // namespace Engine
