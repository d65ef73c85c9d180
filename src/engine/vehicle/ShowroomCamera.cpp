/*
 * Places a camera on a sphere around a pivot point each LateUpdate, from yaw and pitch that drags
 * and the idle spin change.
 */
#include "engine/vehicle/ShowroomCamera.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/math/Quaternion.h"

namespace Engine {

Transform* ShowroomCamera::Target() const {
    return _target.Get();
}

void ShowroomCamera::SetTarget(Transform* target) {
    _target = Ref<Transform>(target);
    // Set here as well so that Pivot() is right before the next LateUpdate; a null target keeps
    // the last point.
    if (target != nullptr)
        _pivot = target->Position() + Vector3::Up() * PivotHeight;
}

void ShowroomCamera::ClearTarget() {
    _target.Reset();
}

void ShowroomCamera::OnDrag(Vector2 screenDelta) {
    Yaw -= screenDelta.x * DegreesPerPixel;
    Pitch = std::clamp(Pitch + screenDelta.y * DegreesPerPixel, MinPitch, MaxPitch);
    _draggedThisFrame = true;
}

void ShowroomCamera::LateUpdate() {
    if (Transform* target = _target.Get())
        _pivot = target->Position() + Vector3::Up() * PivotHeight;
    if (!_draggedThisFrame && IdleSpin != 0)
        Yaw += IdleSpin * Time::DeltaTime();
    _draggedThisFrame = false;
    // Pitch and its limits are public, so values set outside OnDrag are clamped here.
    Pitch = std::clamp(Pitch, MinPitch, MaxPitch);
    Quaternion orbit = Quaternion::Euler(-Pitch, Yaw, 0);
    Vector3 position = _pivot + orbit * Vector3{0, 0, Distance};
    GetTransform().SetPositionAndRotation(position, Quaternion::LookRotation(_pivot - position));
}

}  // namespace Engine
