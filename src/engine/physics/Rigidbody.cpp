/*
 * Holds a rigid body's settings and passes them, with forces, velocities and sleep requests, to
 * the physics world. Setters that keep a value store it first and then push it to the body, so it
 * holds even when no body exists. Body() gives 0 while the component is not registered or no
 * PhysicsSystem runs; requests are then dropped, and reads give zero, false or the Transform's
 * pose. OnEnable and OnDisable add and remove the component, while _registered and _body are left
 * to PhysicsSystem, a friend.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"
#include "engine/physics/PhysicsSystem.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {

namespace {

// Runs before the caller assigns, so a refused value leaves the old drag in place. NaN needs the
// isfinite test, because NaN < 0 is false.
float NonNegative(const char* name, float value) {
    if (!std::isfinite(value) || value < 0)
        throw Tarn::Shared::ArgumentOutOfRangeException(name, std::to_string(value),
                                                        "Must be zero or more.");
    return value;
}

}  // namespace

Rigidbody::~Rigidbody() {
    if (_registered)
        if (auto* physics = PhysicsSystem::TryCurrent())
            physics->Remove(*this);
}

// EnsureBuilt runs before _body is read, since the body may be built by that very call; callers
// must therefore go through here and not read _body. 0 means no body.
BodyId Rigidbody::Body() const {
    if (!_registered)
        return 0;
    auto* physics = PhysicsSystem::TryCurrent();
    if (physics == nullptr)
        return 0;
    physics->EnsureBuilt(GetGameObject());
    return _body;
}

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || !(mass > 0))
        throw Tarn::Shared::ArgumentOutOfRangeException("mass", std::to_string(mass),
                                                        "Must be positive.");
    _mass = mass;
    if (BodyId b = Body())
        PhysicsSystem::Current().World().SetMass(b, mass);
}

void Rigidbody::SetDrag(float drag) {
    _drag = NonNegative("drag", drag);
    if (BodyId b = Body())
        PhysicsSystem::Current().World().SetLinearDrag(b, _drag);
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = NonNegative("angularDrag", drag);
    if (BodyId b = Body())
        PhysicsSystem::Current().World().SetAngularDrag(b, _angularDrag);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Without this return, a repeated call would put the body back to the Transform's pose.
    if (_isKinematic == kinematic)
        return;
    _isKinematic = kinematic;
    if (BodyId b = Body()) {
        PhysicsWorld& world = PhysicsSystem::Current().World();
        // Either way the body starts from where the Transform has it (code
        // often puts an object back and then changes its kind).
        const Transform& t = GetTransform();
        world.SetPose(b, t.Position(), t.Rotation());
        // Recorded right after SetPose, so that Unchanged() answers true for the pose the body
        // just got.
        _synced.Record(t);
        world.SetType(b, kinematic ? BodyType::Kinematic : BodyType::Dynamic);
    }
}

void Rigidbody::SetCenterOfMass(Vector3 local) {
    _centerOfMass = local;
    if (BodyId b = Body())
        PhysicsSystem::Current().World().SetCentreOfMass(b, local);
}

Vector3 Rigidbody::Velocity() const {
    BodyId b = Body();
    return b ? PhysicsSystem::Current().World().GetVelocity(b) : Vector3{};
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (BodyId b = Body())
        PhysicsSystem::Current().World().SetVelocity(b, v);
}

Vector3 Rigidbody::AngularVelocity() const {
    BodyId b = Body();
    return b ? PhysicsSystem::Current().World().GetAngularVelocity(b) : Vector3{};
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (BodyId b = Body())
        PhysicsSystem::Current().World().SetAngularVelocity(b, w);
}

Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    BodyId b = Body();
    return b ? PhysicsSystem::Current().World().GetPointVelocity(b, worldPoint) : Vector3{};
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    BodyId b = Body();
    if (!b)
        return;
    PhysicsWorld& world = PhysicsSystem::Current().World();
    // The impulse acts at the centre of mass, so it adds no spin of its own. The local centre is
    // turned and shifted into world space: a body at (0, 5, 0), unrotated, with centre (0, -1, 0)
    // is struck at (0, 4, 0).
    if (mode == ForceMode::Impulse)
        world.AddImpulse(b, force, world.GetPosition(b) + world.GetRotation(b) * _centerOfMass);
    else
        world.AddForce(b, force);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    BodyId b = Body();
    if (!b)
        return;
    // A force becomes the impulse it gives over one fixed step: 100 N with a step of 0.02 s is 2 N
    // s. An impulse is passed on as it is.
    float scale = mode == ForceMode::Impulse ? 1.0f : Time::FixedDeltaTime();
    PhysicsSystem::Current().World().AddImpulse(b, force * scale, worldPoint);
}

bool Rigidbody::IsSleeping() const {
    BodyId b = Body();
    return b ? PhysicsSystem::Current().World().IsSleeping(b) : false;
}

void Rigidbody::WakeUp() {
    if (BodyId b = Body())
        PhysicsSystem::Current().World().WakeUp(b);
}

void Rigidbody::Sleep() {
    if (BodyId b = Body())
        PhysicsSystem::Current().World().Sleep(b);
}

Vector3 Rigidbody::Position() const {
    BodyId b = Body();
    return b ? PhysicsSystem::Current().World().GetPosition(b) : GetTransform().Position();
}

Quaternion Rigidbody::Rotation() const {
    BodyId b = Body();
    return b ? PhysicsSystem::Current().World().GetRotation(b) : GetTransform().Rotation();
}

void Rigidbody::OnEnable() {
    if (auto* physics = PhysicsSystem::TryCurrent())
        physics->Add(*this);
    else
        Tarn::Shared::PlatformLog::Error("[OnEnable]: no physics system runs; rigid body on '" +
                                         GetGameObject().Name() + "' is not simulated");
}

void Rigidbody::OnDisable() {
    if (_registered)
        if (auto* physics = PhysicsSystem::TryCurrent())
            physics->Remove(*this);
}

}  // namespace Engine
