#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

class Transform;

// Orbits a car on show: drags turn the view around it (yaw) and tilt it
// (pitch, clamped). Without a target car the camera keeps orbiting the point
// it last looked at; clearing the target leaves the view where it is.
class ShowroomCamera final : public Component {
public:
    Transform* Target() const;
    void SetTarget(Transform* target);
    void ClearTarget();
    Vector3 Pivot() const { return _pivot; }

    // A drag event: window pixels moved.
    void OnDrag(Vector2 screenDelta);

    float Distance = 6.0f;
    float PivotHeight = 0.8f;  // above the target's origin
    float Yaw = 30.0f;         // degrees about +Y; 0 puts the camera on the +Z side
    float Pitch = 15.0f;       // degrees above the horizon
    float MinPitch = 2.0f, MaxPitch = 70.0f;
    float DegreesPerPixel = 0.25f;
    // Slow turn while nobody drags (degrees per second), 0 for none.
    float IdleSpin = 0.0f;

    void LateUpdate() override;

private:
    Ref<Transform> _target;
    Vector3 _pivot;
    bool _draggedThisFrame = false;
};

}  // namespace Engine
