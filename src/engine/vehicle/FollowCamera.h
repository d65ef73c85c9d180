#pragma once

#include <array>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class CarController;

// Chase (behind and above, looking down at the car and the road ahead),
// Parking (high above and behind, for the bay around the car) and Bonnet
// (just over the bonnet, looking ahead).
enum class CameraViewMode { Chase = 0, Parking = 1, Bonnet = 2 };
inline constexpr int CameraViewModeCount = 3;

// Where a view mode puts the camera, in the car's flat heading: metres
// behind the car's origin (negative: ahead of it), metres above it, and the
// pitch down from level, degrees.
struct CameraFraming {
    float Behind = 0;
    float Height = 0;
    float Pitch = 0;
};

// A camera that follows a car: smoothly towards where its view mode wants
// it, heading with the car (not rolling or pitching with it), and pulled in
// towards the car when a static collider (a wall, a pillar, a ceiling) lies
// between. The "collision" fields are a kick that a crash gives the view;
// each decays back smoothly (offset and rotation to none, the field of view
// back to its default).
class FollowCamera final : public Component {
public:
    // The active player camera: the latest enabled follow camera.
    static FollowCamera* Active();

    CarController* Target() const;
    void SetTarget(CarController* car);

    CameraViewMode ViewMode() const { return _mode; }
    void SetViewMode(CameraViewMode mode) { _mode = mode; }
    // Chase -> parking -> bonnet -> chase.
    void NextViewMode();

    // Takes the current pose as the one to hold, at once: no swing-in from an
    // older heading. The camera then eases from there to its view mode's framing.
    void TakeCurrentRotationAsTarget();
    // Jumps to where the view mode wants the camera now.
    void SnapToTarget();
    Quaternion TargetRotation() const { return _targetRotation; }

    // Orbits the view by a drag (window pixels); it drifts back behind the car.
    void OnDrag(Vector2 screenDelta);

    // The framing of each view mode, by CameraViewMode.
    std::array<CameraFraming, CameraViewModeCount> Framings{{
        {7.6f, 4.7f, 11.5f},    // chase: the car fills the lower third
        {4.5f, 13.0f, 60.0f},   // parking: the bay and its neighbours
        {-0.7f, 1.28f, 6.0f},   // bonnet: over the bonnet, at the windscreen
    }};
    const CameraFraming& Framing(CameraViewMode mode) const {
        return Framings[static_cast<std::size_t>(mode)];
    }

    // Smoothing rates (per second).
    float PositionSmoothing = 6.0f;
    float RotationSmoothing = 6.0f;
    float KickRecovery = 4.0f;
    // Walls: the height over the car's origin the camera is kept in sight
    // of, the gap it keeps from a wall, and how fast it moves back out once
    // the wall is passed (per second).
    float PivotHeight = 1.2f;
    float WallMargin = 0.35f;
    float WallRecovery = 3.0f;
    // A ceiling (world height) the camera stays under by the wall margin,
    // pulled in towards the car like a wall would (none by default). Covered
    // lots set it: their ceiling is scenery, not a collider.
    float CeilingHeight = std::numeric_limits<float>::infinity();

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
    // The point above the car that the camera keeps in sight.
    Vector3 Pivot() const;
    // How far from `pivot` towards `position` the camera may stand before a
    // static collider or the ceiling, less the margin (the full distance when
    // nothing is in the way).
    float ClearDistance(Vector3 pivot, Vector3 position) const;
    // `position`, or nearer the pivot while a wall stands in between.
    Vector3 KeptInSight(Vector3 position, float dt);

    Ref<Component> _target;  // a CarController
    CameraViewMode _mode = CameraViewMode::Chase;
    Quaternion _targetRotation;
    Vector3 _smoothedPosition;
    Quaternion _smoothedRotation;
    bool _hasSmoothed = false;
    float _orbitYaw = 0.0f;
    float _fieldOfView = 60.0f;
    float _clearDistance = -1.0f;  // below 0: nothing pulls the camera in
};

}  // namespace Engine
