#pragma once

#include <functional>

namespace Engine {

class Scene;

// One step of building a scene: creates objects in `scene` (GameObject::Create
// also targets it while the step runs). Awake/OnEnable of what the steps make
// run once the scene has replaced the old one.
using SceneBuilder = std::function<void(Scene& scene)>;

}  // namespace Engine
