#pragma once

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SyncedPose.h"

namespace Engine {

enum class ForceMode {
    Force,    // N, spread over the next step
    Impulse,  // N s, at once
};

// Makes its object a physical body moved by the simulation (dynamic), or
// by its Transform (kinematic: pushes others, is never pushed). Its solid
// colliders on the same object form the body's shape; with only triggers
// there, the body itself is a trigger.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    // Positive (ArgumentOutOfRangeException otherwise).
    void SetMass(float mass);
    // Linear drag: the velocity is divided by (1 + drag x step) every step.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool kinematic);
    // Local point (own frame) the body turns about.
    Vector3 CenterOfMass() const { return _centerOfMass; }
    void SetCenterOfMass(Vector3 local);

    // m/s and rad/s, world space. Setting them on a kinematic body does nothing.
    Vector3 Velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 w);
    Vector3 GetPointVelocity(Vector3 worldPoint) const;

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Pose of the body as the simulation has it.
    Vector3 Position() const;
    Quaternion Rotation() const;

    void OnEnable() override;
    void OnDisable() override;

    // Physics bridge internals: the body, built on first use.
    BodyId Body() const;

private:
    friend class PhysicsSystem;
    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    Vector3 _centerOfMass;
    bool _registered = false;
    BodyId _body = 0;
    SyncedPose _synced;
};

}  // namespace Engine
