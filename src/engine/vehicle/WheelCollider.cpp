#include "engine/vehicle/WheelCollider.h"

#include "engine/core/Transform.h"
#include "engine/vehicle/CarController.h"

namespace Engine {

const WheelState* WheelCollider::State() const {
    if (_car == nullptr || _index < 0 || _car->Dynamics() == nullptr)
        return nullptr;
    return &_car->Dynamics()->Wheel(_index);
}

Vector3 WheelCollider::Position() const {
    const WheelState* s = State();
    return s ? s->Position : GetTransform().Position();
}

Quaternion WheelCollider::Rotation() const {
    const WheelState* s = State();
    return s ? s->Rotation : GetTransform().Rotation();
}

bool WheelCollider::IsGrounded() const {
    const WheelState* s = State();
    return s ? s->Grounded : false;
}

Vector3 WheelCollider::ContactPoint() const {
    const WheelState* s = State();
    return s ? s->ContactPoint : GetTransform().Position();
}

float WheelCollider::SteerAngle() const {
    const WheelState* s = State();
    return s ? s->SteerAngle : 0.0f;
}

float WheelCollider::Radius() const {
    return _car ? _car->Definition().WheelRadius : 0.0f;
}

}  // namespace Engine
