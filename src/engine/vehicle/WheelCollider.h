#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/vehicle/VehicleDynamics.h"

namespace Engine {

class CarController;

// One wheel of a car: its CarController drives it and, after every physics
// step, moves this object to the wheel's centre and turn (steer and roll), so
// that a wheel model under it follows. A car has exactly four, found among
// its children in hierarchy order: front left, front right, rear left, rear
// right.
class WheelCollider final : public Component {
public:
    // World centre of the wheel, as of the last physics step (or the last
    // teleport of the car); before the car wakes, this object's position.
    Vector3 Position() const;
    Quaternion Rotation() const;
    bool IsGrounded() const;
    Vector3 ContactPoint() const;
    float SteerAngle() const;  // degrees, + right
    float Radius() const;
    // 0 front left, 1 front right, 2 rear left, 3 rear right; -1 before set-up.
    int Index() const { return _index; }
    // Null before set-up and once the car controller is gone.
    CarController* Car() const;

private:
    friend class CarController;
    int _index = -1;
    Ref<Component> _car;  // its CarController
    const WheelState* State() const;
};

}  // namespace Engine
