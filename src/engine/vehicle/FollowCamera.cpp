/*
 * Moves a camera after a car in LateUpdate, in layers. Goal works out the ideal pose from the
 * car's heading, the view mode and the drag orbit; the smoothed pose eases towards it; KeptInSight
 * shortens the distance to the car where ClearDistance finds an obstacle; the crash kick is added
 * last. The smoothed position never includes the pull-in or the kick, so neither feeds back into
 * the easing. A shared reference holds the latest enabled camera.
 */
#include "engine/vehicle/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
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
    // Exponential easing makes two half steps close as much as one whole step. At rate 6 and a dt
    // of 1/60 the share is 1 - exp(-0.1), about 0.095; a dt of 0 gives 0.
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
    // The wrap needs the enumerators to run from 0 without gaps: Bonnet is 2, and (2 + 1) % 3 is
    // Chase again.
    _mode = static_cast<CameraViewMode>((static_cast<int>(_mode) + 1) % CameraViewModeCount);
}

void FollowCamera::TakeCurrentRotationAsTarget() {
    _targetRotation = GetTransform().Rotation();
    _smoothedRotation = _targetRotation;
    _smoothedPosition = GetTransform().Position();
    _hasSmoothed = true;
    _clearDistance = -1.0f;
}

void FollowCamera::SnapToTarget() {
    Vector3 p;
    Quaternion q;
    Goal(p, q);
    _smoothedPosition = p;
    // Forgetting the old pull-in first lets KeptInSight take the clear distance at once. With a dt
    // of 0 it could not ease there from an older value.
    _clearDistance = -1.0f;
    if (Target() != nullptr)
        p = KeptInSight(p, 0.0f);
    GetTransform().SetPositionAndRotation(p, q);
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
    // An impulse of (0, 0, 30) in the camera's frame gives d = (0, 0, 1), an offset change of -5
    // along z, a tilt of -10 degrees about x and a target field of view 15 degrees below the
    // present one.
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
    // Disabling an older camera must not clear a newer one that has since become active.
    if (Active() == this)
        ActiveCameraRef().Reset();
}

Vector3 FollowCamera::Pivot() const {
    // Dereferences the target unchecked, so KeptInSight, which calls this, may only run while
    // there is a car.
    return Target()->GetTransform().Position() + Vector3::Up() * PivotHeight;
}

void FollowCamera::Goal(Vector3& position, Quaternion& rotation) const {
    CarController* car = Target();
    if (car == nullptr) {
        position = _hasSmoothed ? _smoothedPosition : GetTransform().Position();
        rotation = _targetRotation;
        return;
    }
    const Transform& t = car->GetTransform();
    Vector3 forward = t.Forward();
    Vector3 flat{forward.x, 0, forward.z};
    // A car pointing almost straight up or down has no usable flat heading, so a fixed one stands
    // in rather than normalizing a near-zero vector.
    flat = flat.SqrMagnitude() > 1e-6f ? flat.Normalized() : Vector3::Forward();
    // Turned before the position is derived, so a drag swings the camera around the car and keeps
    // it facing the same way as the offset.
    flat = Quaternion::AngleAxis(_orbitYaw, Vector3::Up()) * flat;
    const CameraFraming& f = Framing(_mode);
    position = t.Position() - flat * f.Behind + Vector3::Up() * f.Height;
    // Turning about the camera's own right axis by a negative angle tips its
    // view down.
    rotation = Quaternion::LookRotation(flat) * Quaternion::AngleAxis(-f.Pitch, Vector3::Right());
}

float FollowCamera::ClearDistance(Vector3 pivot, Vector3 position) const {
    Vector3 offset = position - pivot;
    const float distance = offset.Magnitude();
    const PhysicsSystem* physics = PhysicsSystem::TryCurrent();
    if (distance < 1e-3f)
        return distance;
    const Vector3 direction = offset / distance;
    float clear = distance;
    const float under = CeilingHeight - WallMargin;
    // Only a rising line can meet the ceiling. With a ceiling at 3, a margin of 0.35, the pivot at
    // 1.2 and direction.y of 0.5, the limit is (2.65 - 1.2) / 0.5 = 2.9. The lower bound keeps the
    // result positive when the pivot is already above the limit, and keeps the clamp below in
    // valid order.
    if (direction.y > 1e-4f && pivot.y + direction.y * distance > under)
        clear = std::max((under - pivot.y) / direction.y, std::min(0.3f, distance));
    // Only scenery stops the camera: cars and props that move are passed
    // through (the ray goes on from just inside them, where their own box no
    // longer counts).
    constexpr int kMostBodiesPassed = 8;
    constexpr float kNearest = 0.3f;
    Vector3 origin = pivot;
    float travelled = 0.0f;
    for (int i = 0; physics != nullptr && i < kMostBodiesPassed && travelled < clear; ++i) {
        ColliderHit hit;
        if (!physics->Raycast(origin, direction, clear - travelled, hit))
            break;
        // A collider without a Rigidbody counts as scenery: a hit at 4.0 allows 3.65.
        if (hit.HitCollider->AttachedRigidbody() == nullptr)
            return std::clamp(travelled + hit.Distance - WallMargin, std::min(kNearest, distance),
                              clear);
        const float skip = hit.Distance + 0.01f;
        origin += direction * skip;
        travelled += skip;
    }
    return clear;
}

void FollowCamera::LateUpdate() {
    float dt = Time::DeltaTime();
    Transform& t = GetTransform();
    // Without an earlier pose, easing starts from where the object stands.
    if (!_hasSmoothed) {
        _smoothedPosition = t.Position();
        _smoothedRotation = t.Rotation();
        _targetRotation = _smoothedRotation;
        _hasSmoothed = true;
    }
    Vector3 position = _smoothedPosition;
    if (Target() != nullptr) {
        Vector3 goal;
        Goal(goal, _targetRotation);
        _smoothedPosition = Vector3::Lerp(_smoothedPosition, goal, Approach(PositionSmoothing, dt));
        position = KeptInSight(_smoothedPosition, dt);
    }
    _smoothedRotation =
        Quaternion::Slerp(_smoothedRotation, _targetRotation, Approach(RotationSmoothing, dt));

    // The kick wears off.
    float k = Approach(KickRecovery, dt);
    CollisionDirection = Vector3::Lerp(CollisionDirection, {}, k);
    CollisionPositionOffset = Vector3::Lerp(CollisionPositionOffset, {}, k);
    CollisionRotation = Quaternion::Slerp(CollisionRotation, Quaternion::Identity(), k);
    float fov = FieldOfView();
    // The view chases TargetFieldOfView while that itself drifts to the default, so a crash
    // narrows the view gradually and then widens it again.
    SetFieldOfView(fov + (TargetFieldOfView - fov) * k);
    TargetFieldOfView += (DefaultFieldOfView - TargetFieldOfView) * k;
    _orbitYaw += (0.0f - _orbitYaw) * Approach(1.5f, dt);

    t.SetPositionAndRotation(position + _smoothedRotation * CollisionPositionOffset,
                             _smoothedRotation * CollisionRotation);
}

Vector3 FollowCamera::KeptInSight(Vector3 position, float dt) {
    const Vector3 pivot = Pivot();
    const Vector3 offset = position - pivot;
    const float distance = offset.Magnitude();
    if (distance < 1e-3f)
        return position;
    // A wall pulls the camera in at once; once it is passed the camera eases
    // back out to where the view mode wants it.
    const float clear = ClearDistance(pivot, position);
    const float k = Approach(WallRecovery, dt);
    // With the goal 8 from the pivot and a wall allowing 5, the held distance drops to 5 at once.
    // If the wall then allows 7, it eases up from 5, and once nothing blocks it eases on to 8 and
    // resets to -1 within 0.01.
    if (clear < distance - 1e-3f) {
        _clearDistance = (_clearDistance < 0 || clear < _clearDistance)
                             ? clear
                             : _clearDistance + (clear - _clearDistance) * k;
    } else if (_clearDistance >= 0) {
        _clearDistance += (distance - _clearDistance) * k;
        if (_clearDistance >= distance - 0.01f)
            _clearDistance = -1.0f;
    }
    if (_clearDistance < 0 || _clearDistance >= distance)
        return position;
    return pivot + offset * (_clearDistance / distance);
}

}  // namespace Engine
