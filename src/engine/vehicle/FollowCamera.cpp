#include "engine/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "engine/vehicle/CarController.h"

namespace Engine {

namespace {

Ref<Component>& ActiveCameraRef() {
    static Ref<Component> active;
    return active;
}

// Share of the way to close in `dt` at `rate` per second, frame-rate free.
float Approach(float rate, float dt) {
    return 1.0f - std::exp(-rate * dt);
}

}  // namespace

FollowCamera* FollowCamera::Active() {
    return static_cast<FollowCamera*>(ActiveCameraRef().Get());
}

CarController* FollowCamera::Target() const {
    return static_cast<CarController*>(_target.Get());
}

void FollowCamera::SetTarget(CarController* car) {
    _target = Ref<Component>(car);
}

void FollowCamera::NextViewMode() {
    _mode = static_cast<CameraViewMode>((static_cast<int>(_mode) + 1) % 3);
}

void FollowCamera::TakeCurrentRotationAsTarget() {
    _targetRotation = GetTransform().Rotation();
    _smoothedRotation = _targetRotation;
    _smoothedPosition = GetTransform().Position();
    _hasSmoothed = true;
}

void FollowCamera::SnapToTarget() {
    Vector3 p;
    Quaternion q;
    Goal(p, q);
    GetTransform().SetPositionAndRotation(p, q);
    _smoothedPosition = p;
    _smoothedRotation = q;
    _targetRotation = q;
    _hasSmoothed = true;
}

void FollowCamera::OnDrag(Vector2 screenDelta) {
    _orbitYaw = std::clamp(_orbitYaw - screenDelta.x * 0.3f, -180.0f, 180.0f);
}

float FollowCamera::FieldOfView() const {
    if (const Camera* camera = GetGameObject().GetComponent<Camera>())
        return camera->FieldOfView();
    return _fieldOfView;
}

void FollowCamera::SetFieldOfView(float degrees) {
    _fieldOfView = std::clamp(degrees, 1.0f, 179.0f);
    if (Camera* camera = GetGameObject().GetComponent<Camera>())
        camera->SetFieldOfView(_fieldOfView);
}

void FollowCamera::ApplyCollisionKick(Vector3 impulse) {
    Vector3 d = GetTransform().InverseTransformDirection(impulse) / 30.0f;
    CollisionDirection = d;
    CollisionPositionOffset -= d * 5.0f;
    CollisionRotation = Quaternion::Euler(-10.0f * d.z, -10.0f * d.y, -10.0f * d.x);
    TargetFieldOfView = FieldOfView() - std::min(impulse.Magnitude(), 15.0f);
}

void FollowCamera::OnEnable() {
    ActiveCameraRef() = Ref<Component>(this);
    _fieldOfView = FieldOfView();
}

void FollowCamera::OnDisable() {
    if (Active() == this)
        ActiveCameraRef().Reset();
}

void FollowCamera::Goal(Vector3& position, Quaternion& rotation) const {
    CarController* car = Target();
    if (car == nullptr) {
        position = _hasSmoothed ? _smoothedPosition : GetTransform().Position();
        rotation = _targetRotation;
        return;
    }
    const Transform& t = car->GetTransform();
    Vector3 focus = t.Position();
    Vector3 forward = t.Forward();
    Vector3 flat{forward.x, 0, forward.z};
    flat = flat.SqrMagnitude() > 1e-6f ? flat.Normalized() : Vector3::Forward();
    flat = Quaternion::AngleAxis(_orbitYaw, Vector3::Up()) * flat;
    switch (_mode) {
        case CameraViewMode::Behind:
            position = focus - flat * Distance + Vector3::Up() * Height;
            rotation = Quaternion::LookRotation(flat);
            break;
        case CameraViewMode::HighBehind:
            position = focus - flat * (Distance * 1.4f) + Vector3::Up() * (Height * 2.2f);
            rotation = Quaternion::LookRotation(focus - position);
            break;
        case CameraViewMode::TopDown:
            position = focus - flat * 0.5f + Vector3::Up() * (Height * 6.0f);
            rotation = Quaternion::LookRotation(focus - position, flat);
            break;
    }
}

void FollowCamera::LateUpdate() {
    float dt = Time::DeltaTime();
    Transform& t = GetTransform();
    if (!_hasSmoothed) {
        _smoothedPosition = t.Position();
        _smoothedRotation = t.Rotation();
        _targetRotation = _smoothedRotation;
        _hasSmoothed = true;
    }
    if (Target() != nullptr) {
        Vector3 goal;
        Goal(goal, _targetRotation);
        _smoothedPosition = Vector3::Lerp(_smoothedPosition, goal, Approach(PositionSmoothing, dt));
    }
    _smoothedRotation =
        Quaternion::Slerp(_smoothedRotation, _targetRotation, Approach(RotationSmoothing, dt));

    // The kick wears off.
    float k = Approach(KickRecovery, dt);
    CollisionDirection = Vector3::Lerp(CollisionDirection, {}, k);
    CollisionPositionOffset = Vector3::Lerp(CollisionPositionOffset, {}, k);
    CollisionRotation = Quaternion::Slerp(CollisionRotation, Quaternion::Identity(), k);
    float fov = FieldOfView();
    SetFieldOfView(fov + (TargetFieldOfView - fov) * k);
    TargetFieldOfView += (DefaultFieldOfView - TargetFieldOfView) * k;
    _orbitYaw += (0.0f - _orbitYaw) * Approach(1.5f, dt);

    t.SetPositionAndRotation(_smoothedPosition + _smoothedRotation * CollisionPositionOffset,
                             _smoothedRotation * CollisionRotation);
}

}  // namespace Engine
