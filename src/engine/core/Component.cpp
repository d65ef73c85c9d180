/*
 * Takes a component through waking, enabling, starting, disabling and destruction, with a flag to
 * record each stage reached. Changes to its own flag and its object's hierarchy walks both end in
 * Activate or Deactivate, which do nothing for a stage already done. The first Start is queued
 * with the Lifecycle and comes back through RunFirstStart. A hook may destroy the component or
 * switch its object off, so activation checks a Ref to itself after running one.
 */
#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/RoutineRunner.h"
#include "engine/core/Transform.h"
#include "foundation/logging/PlatformLog.h"
#include "foundation/util/TypeName.h"

namespace Engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

const std::string& Component::Name() const {
    return _gameObject->Name();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    // Without an owner, as in a constructor, only the flag is kept; attaching acts on it later.
    if (!_gameObject)
        return;
    if (enabled) {
        if (_gameObject->ActiveInHierarchy())
            Activate();
    } else if (_enableNotified) {
        Deactivate();
    }
}

void Component::Activate() {
    Lifecycle& lifecycle = Lifecycle::Current();
    if (lifecycle.InConstruction()) {
        // The flag keeps a component from being queued twice during one build.
        if (!_awakePending) {
            _awakePending = true;
            lifecycle.QueueAwake(*this);
        }
        return;
    }
    Ref<Component> self = this;
    if (!_awoken) {
        // Set before the hook, so an Awake that toggles its own enabled flag re-enters here
        // without waking twice.
        _awoken = true;
        GuardHook(*this, "Awake", [&] { Awake(); });
        if (!self || !_gameObject->ActiveInHierarchy())
            return;
    }
    // A disabled component still gets Awake above; only OnEnable and Start wait.
    if (_enabled && !_enableNotified) {
        _enableNotified = true;
        GuardHook(*this, "OnEnable", [&] { OnEnable(); });
        if (!self)
            return;
        if (!_started && !_startQueued) {
            _startQueued = true;
            lifecycle.QueueStart(*this);
        }
    }
}

void Component::Deactivate() {
    if (!_enableNotified)
        return;
    // Cleared first, so an OnDisable that disables the component again returns at once.
    _enableNotified = false;
    GuardHook(*this, "OnDisable", [&] { OnDisable(); });
}

void Component::NotifyDestroy() {
    StopAllRoutines();
    if (_enableNotified)
        Deactivate();
    if (_awoken) {
        _awoken = false;  // OnDestroy once
        GuardHook(*this, "OnDestroy", [&] { OnDestroy(); });
    }
}

void Component::DestroyNow() {
    // OnDisable or OnDestroy may already have freed this component, so the Ref decides whether
    // members can still be used.
    Ref<Component> self = this;
    NotifyDestroy();
    if (self)
        _gameObject->FreeComponent(*this);
}

bool Component::IsBeingDestroyed() const {
    if (IsDestroyQueued())
        return true;
    for (const GameObject* o = _gameObject; o; o = o->_parent)
        if (o->IsDestroyQueued())
            return true;
    return false;
}

// The flag is cleared first so that Activate can queue again. An inactive object is left alone
// here and wakes when it is activated.
void Component::RunPendingAwake() {
    _awakePending = false;
    if (_gameObject->ActiveInHierarchy())
        Activate();
}

bool Component::RunFirstStart() {
    if (_started || IsBeingDestroyed())
        return false;  // a component destroyed before its first frame never starts
    // The queued flag stays set while waiting, so enabling it again does not add a second entry.
    if (!_enableNotified)
        return true;  // disabled before its Start: waits to be enabled
    _started = true;
    _startQueued = false;
    GuardHook(*this, "Start", [&] { Start(); });
    return false;
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject || !_gameObject->ActiveInHierarchy()) {
        Tarn::Shared::PlatformLog::Error(
            "StartRoutine: " + TypeName() + " on '" + (_gameObject ? Name() : std::string()) +
            "' cannot start a routine while its object is inactive; the routine does not run");
        return {};
    }
    if (!routine.Valid())
        return {};
    Lifecycle& lifecycle = Lifecycle::Current();
    return lifecycle.Routines().Start(Id(), std::move(routine), lifecycle.Time());
}

void Component::StopRoutine(RoutineHandle handle) {
    // There may be no Lifecycle at this point, and then there is nothing to stop.
    if (Lifecycle* lifecycle = Lifecycle::TryCurrent())
        lifecycle->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Lifecycle* lifecycle = Lifecycle::TryCurrent())
        lifecycle->Routines().StopAll(Id());
}

std::string Component::TypeName() const {
    return Tarn::Shared::DemangledTypeName(typeid(*this));
}

std::string HookErrorContext(const Component& component, const char* hook) {
    std::string object = component._gameObject ? component._gameObject->Name() : std::string();
    return "Exception in " + component.TypeName() + "." + hook + " on '" + object + "'";
}

}  // namespace Engine
