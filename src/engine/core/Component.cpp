#include "engine/core/Component.h"

#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Runtime.h"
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
    if (!_gameObject)
        return;
    Runtime& runtime = Runtime::Current();
    if (enabled) {
        if (_gameObject->ActiveInHierarchy())
            runtime.ActivateComponent(*this);
    } else if (_enableNotified) {
        runtime.DeactivateComponent(*this);
    }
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
    Runtime& runtime = Runtime::Current();
    return runtime.Routines().Start(Id(), std::move(routine), runtime.GetTime());
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Runtime* runtime = Runtime::TryCurrent())
        runtime->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (Runtime* runtime = Runtime::TryCurrent())
        runtime->Routines().StopAll(Id());
}

std::string Component::TypeName() const {
    return Tarn::Shared::DemangledTypeName(typeid(*this));
}

}  // namespace Engine
