/*
 * Ties each object's lifetime to a slot in the current registry.
 */
#include "engine/core/Object.h"

#include "engine/core/ObjectRegistry.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

Object::Object() {
    ObjectRegistry* registry = ObjectRegistry::Current();
    if (!registry)
        throw Tarn::Shared::InvalidOperationException(
            "Engine objects need a running engine instance: create an Engine::Runtime first");
    _id = registry->Add(this);
}

Object::~Object() {
    // Unlike construction, destruction tolerates having no current registry; the slot is then
    // simply not released.
    if (ObjectRegistry* registry = ObjectRegistry::Current())
        registry->Remove(_id);
}

}  // namespace Engine
