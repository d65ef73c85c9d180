#pragma once

#include <array>
#include <memory>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/vehicle/CarDefinition.h"

class btRaycastVehicle;

namespace Engine {

// Driver inputs: pedals and handbrake 0..1, steering -1 (left) .. 1 (right).
struct CarInputs {
    float Throttle = 0.0f;
    float Brake = 0.0f;
    float Steer = 0.0f;
    float Handbrake = 0.0f;
    bool operator==(const CarInputs&) const = default;
};

// State of one wheel after the last step.
struct WheelState {
    Vector3 Position;  // wheel centre, world
    Quaternion Rotation;
    bool Grounded = false;
    Vector3 ContactPoint;
    float SteerAngle = 0.0f;  // degrees, positive to the right
    float SpinAngle = 0.0f;   // roll angle, degrees, within one turn
};

// A car on Bullet's raycast vehicle, driving one dynamic chassis body of a
// PhysicsWorld. Wheels: 0 front left, 1 front right, 2 rear left, 3 rear right.
//
// Pedals: in forward drive the throttle drives and the brake brakes; once the
// car has stopped, holding the brake changes to reverse, where the brake
// pedal drives backwards and the throttle brakes, until the car stops and
// the throttle changes back. At a standstill with no pedal driving, the
// chassis is held still, which also keeps Bullet's rolling-friction impulses
// from shaking a parked car.
class VehicleDynamics : public IPhysicsStepListener {
public:
    static constexpr int kWheelCount = 4;

    // The chassis must be a dynamic body of `world`; it is kept awake.
    VehicleDynamics(PhysicsWorld& world, BodyId chassis, const CarDefinition& definition);
    ~VehicleDynamics() override;
    VehicleDynamics(const VehicleDynamics&) = delete;
    VehicleDynamics& operator=(const VehicleDynamics&) = delete;

    // A dynamic chassis body shaped and weighted as the definition says.
    static BodyId CreateChassis(PhysicsWorld& world, const CarDefinition& definition,
                                Vector3 position, Quaternion rotation, int layer = 0,
                                std::uint64_t key = 0);

    const CarDefinition& Definition() const { return _def; }
    BodyId Chassis() const { return _chassis; }

    void SetInputs(const CarInputs& inputs);
    const CarInputs& Inputs() const { return _inputs; }
    // Ignores the throttle while set (the car can still brake).
    bool GasCut = false;
    // Treats every input as released while set, without clearing them.
    bool InputsForcedOff = false;
    // Switched off, the car neither drives nor brakes nor steers.
    bool Enabled = true;

    float SpeedKmh() const { return _speedKmh; }
    float ForwardSpeed() const { return _forwardSpeed; }  // m/s, negative backwards
    float MaxSpeedKmh() const { return _def.MaxSpeedKmh; }
    void SetMaxSpeedKmh(float kmh);
    int Direction() const { return _direction; }  // 1 forward, -1 reverse
    void SetDirection(int direction);
    float EngineRpm() const { return _rpm; }
    void SetEngineRpm(float rpm) { _rpm = rpm < 0 ? 0 : rpm; }
    bool IsHeld() const { return _held; }
    // Pedal inputs after gas cut and forced-off.
    CarInputs EffectiveInputs() const;

    // Zeroes the chassis's motion, pedals, speed and revolutions.
    void Stop();

    const WheelState& Wheel(int index) const { return _wheels.at(static_cast<std::size_t>(index)); }
    // Recomputes wheel poses from the chassis pose now (after a teleport).
    void RefreshWheels();

    void PreStep(float dt) override;
    void PostStep(float dt) override;

private:
    Vector3 ForwardAxis() const;
    void ReadMotion();

    PhysicsWorld& _world;
    BodyId _chassis;
    CarDefinition _def;
    class Raycaster;
    std::unique_ptr<Raycaster> _raycaster;
    std::unique_ptr<btRaycastVehicle> _vehicle;
    CarInputs _inputs;
    std::array<WheelState, kWheelCount> _wheels{};
    float _steerAngle = 0.0f;
    float _speedKmh = 0.0f;
    float _forwardSpeed = 0.0f;
    int _direction = 1;
    float _rpm = 0.0f;
    bool _held = false;
    float _gearTimer = 0.0f;
};

}  // namespace Engine
