/*
 * Free functions that forward creation and destruction to the current Lifecycle, adding default
 * placement, the Transform check and Ref handling. Destroying only queues, so references stay
 * usable until the flush.
 */
#include "engine/core/Lifetime.h"

#include <algorithm>

#include "engine/core/Lifecycle.h"
#include "engine/core/Transform.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

GameObject& Instantiate(std::string_view templateName, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    return Lifecycle::Current().InstantiateTemplate(templateName, position, rotation, parent);
}

GameObject& Instantiate(std::string_view templateName, Transform* parent) {
    // World values are passed on, so with a parent at (3, 0, 0) the new root is also placed at
    // world (3, 0, 0).
    Vector3 position = parent ? parent->Position() : Vector3::Zero();
    Quaternion rotation = parent ? parent->Rotation() : Quaternion::Identity();
    return Instantiate(templateName, position, rotation, parent);
}

void Destroy(GameObject& object) {
    Lifecycle::Current().QueueDestroy(object);
}

void Destroy(Component& component) {
    if (dynamic_cast<Transform*>(&component))
        throw Tarn::Shared::InvalidOperationException(
            "The Transform of '" + component.Name() +
            "' cannot be destroyed on its own; destroy its GameObject instead");
    Lifecycle::Current().QueueDestroy(component);
}

void Destroy(const Ref<GameObject>& object) {
    // A Ref that is gone returns before Lifecycle::Current() is reached, so it does not throw even
    // when no engine runs.
    if (GameObject* o = object.Get())
        Destroy(*o);
}

void Destroy(const Ref<Component>& component) {
    if (Component* c = component.Get())
        Destroy(*c);
}

void DontDestroyOnLoad(GameObject& object) {
    Lifecycle::Current().MakePersistent(object);
}

}  // namespace Engine
