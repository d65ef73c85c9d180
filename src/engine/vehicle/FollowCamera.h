#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class CarController;

enum class CameraViewMode { Behind = 0, HighBehind = 1, TopDown = 2 };

// Chase camera for a car: from behind and above (or high behind, or top
// down), smoothly following position and heading. The "collision" fields
// are a kick that a crash gives the view; each decays back smoothly (offset
// and rotation to none, the field of view back to its default).
class FollowCamera final : public Component {
public:
    // The active player camera: the latest enabled follow camera.
    static FollowCamera* Active();

    CarController* Target() const;
    void SetTarget(CarController* car);

    CameraViewMode ViewMode() const { return _mode; }
    void SetViewMode(CameraViewMode mode) { _mode = mode; }
    // Behind -> high behind -> top down -> behind.
    void NextViewMode();

    // Takes the current rotation as the one to hold, at once: no swing-in
    // from an older heading.
    void TakeCurrentRotationAsTarget();
    // Jumps to where the view mode wants the camera now.
    void SnapToTarget();
    Quaternion TargetRotation() const { return _targetRotation; }

    // Orbits the view by a drag (window pixels); it drifts back behind the car.
    void OnDrag(Vector2 screenDelta);

    // Distances of the behind view (metres) and smoothing rates (per second).
    float Distance = 5.0f;
    float Height = 3.0f;
    float PositionSmoothing = 6.0f;
    float RotationSmoothing = 6.0f;
    float KickRecovery = 4.0f;

    // Collision kick.
    Vector3 CollisionDirection;
    Vector3 CollisionPositionOffset;  // in the camera's own frame
    Quaternion CollisionRotation;
    float TargetFieldOfView = 60.0f;
    float DefaultFieldOfView = 60.0f;
    // The camera's present field of view (of the Camera on this object, if any).
    float FieldOfView() const;
    void SetFieldOfView(float degrees);

    // The kick for an impulse given in world space: direction d = impulse in
    // the camera's frame / 30; offset -= 5 d; rotation = Euler(-10 d.z,
    // -10 d.y, -10 d.x); target field of view = present - min(|impulse|, 15).
    void ApplyCollisionKick(Vector3 impulse);

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Goal(Vector3& position, Quaternion& rotation) const;

    Ref<Component> _target;  // a CarController
    CameraViewMode _mode = CameraViewMode::Behind;
    Quaternion _targetRotation;
    Vector3 _smoothedPosition;
    Quaternion _smoothedRotation;
    bool _hasSmoothed = false;
    float _orbitYaw = 0.0f;
    float _fieldOfView = 60.0f;
};

}  // namespace Engine
