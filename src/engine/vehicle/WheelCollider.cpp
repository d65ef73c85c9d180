/*
 * Answers wheel queries from the state that the car's VehicleDynamics holds for this index,
 * keeping no copy here. While that state cannot be reached, positions and rotation come from this
 * object's transform, and the other values are false or 0. Radius needs only the controller.
 */
#include "engine/vehicle/WheelCollider.h"

#include "engine/core/Transform.h"
#include "engine/vehicle/CarController.h"

namespace Engine {

CarController* WheelCollider::Car() const {
    // The cast is unchecked, so _car may only refer to a CarController.
    return static_cast<CarController*>(_car.Get());
}

const WheelState* WheelCollider::State() const {
    const CarController* car = Car();
    // Wheel would throw on an index of -1, so it is ruled out first.
    if (car == nullptr || _index < 0 || car->Dynamics() == nullptr)
        return nullptr;
    return &car->Dynamics()->Wheel(_index);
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
    const CarController* car = Car();
    return car ? car->Definition().WheelRadius : 0.0f;
}

}  // namespace Engine
