#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Transform;

// Builds the named template (TemplateRegistry) as a new object tree at a
// world position and rotation, under `parent` when given (else in the scene
// being built or the active scene). ArgumentException for an unknown name.
GameObject& Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// At the parent's origin (or the world origin).
GameObject& Instantiate(std::string_view templateName, Transform* parent = nullptr);

// Queues an object (with its children and components) or a single component
// for destruction at the end of the frame: OnDisable, OnDestroy, then it is
// freed and every Ref to it tests false. Destroying an object twice, or a Ref
// that is already gone, does nothing. The Transform cannot be destroyed on its
// own (InvalidOperationException).
void Destroy(GameObject& object);
void Destroy(Component& component);
void Destroy(const Ref<GameObject>& object);
void Destroy(const Ref<Component>& component);

// Moves a root object into the persistent scene, so it survives scene
// changes. For a child object its root is moved (with a warning).
void DontDestroyOnLoad(GameObject& object);

}  // namespace Engine
