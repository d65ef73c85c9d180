/*
 * Ties a collider's lifetime and shape changes to the physics system. Enabling adds it, disabling
 * or destroying removes it if registered, and shape changes invalidate its whole GameObject. The
 * system is looked up anew each time, since it may already be gone.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

Collider::~Collider() {
    // Covers destruction while still registered, which would otherwise leave the physics system
    // with a dangling collider.
    if (_registered)
        if (auto* physics = PhysicsSystem::TryCurrent())
            physics->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger)
        return;
    _isTrigger = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // The flag is tested before GetGameObject(), so constructors can change the shape before
    // registration.
    if (_registered)
        if (auto* physics = PhysicsSystem::TryCurrent())
            physics->Invalidate(GetGameObject());
}

Rigidbody* Collider::AttachedRigidbody() const {
    return GetGameObject().GetComponentInParent<Rigidbody>();
}

bool Collider::CompareTag(std::string_view tag) const {
    return GetGameObject().CompareTag(tag);
}

void Collider::OnEnable() {
    if (auto* physics = PhysicsSystem::TryCurrent())
        physics->Add(*this);
    else
        Tarn::Shared::PlatformLog::Error("[OnEnable]: no physics system runs; collider on '" +
                                         GetGameObject().Name() + "' takes no part in physics");
}

void Collider::OnDisable() {
    if (_registered)
        if (auto* physics = PhysicsSystem::TryCurrent())
            physics->Remove(*this);
}

}  // namespace Engine
