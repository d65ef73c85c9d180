#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/CarDefinition.h"
#include "engine/vehicle/VehicleDynamics.h"

namespace Engine {

class FollowCamera;
class GameObject;
class Rigidbody;
class WheelCollider;

// Drives its object's Rigidbody as a car (VehicleDynamics). Needs a
// Rigidbody on the same object and four WheelColliders among its children;
// anything else is a set-up error (InvalidOperationException when it wakes).
// The definition's mass and centre of mass are given to the Rigidbody.
//
// A player-controlled car reads VehicleControls every frame and becomes the
// active player vehicle while it is enabled. Disabled, the car keeps
// standing on its wheels but neither drives, brakes nor steers.
class CarController final : public Component {
public:
    CarController() = default;
    explicit CarController(CarDefinition definition);
    ~CarController() override;

    // Adds to `root` what a drivable car needs: a Rigidbody, a BoxCollider
    // for the chassis, four wheel objects ("Wheel FL", "Wheel FR", "Wheel RL",
    // "Wheel RR") with WheelColliders, and the CarController.
    static CarController& Assemble(GameObject& root, const CarDefinition& definition,
                                   bool playerControlled = false);

    // The player's car (the latest enabled player-controlled one), or null.
    static CarController* ActivePlayer();
    // The active player vehicle's wheels (empty without one).
    static std::vector<WheelCollider*> ActivePlayerWheels();

    const CarDefinition& Definition() const { return _definition; }
    // Only before the car wakes (InvalidOperationException after).
    void SetDefinition(const CarDefinition& definition);

    bool PlayerControlled() const { return _playerControlled; }
    void SetPlayerControlled(bool player);

    // Inputs: pedals and handbrake 0..1, steering -1..1 (clamped).
    const CarInputs& Inputs() const;
    void SetInputs(const CarInputs& inputs);
    float ThrottleInput() const { return Inputs().Throttle; }
    void SetThrottleInput(float v);
    float BrakeInput() const { return Inputs().Brake; }
    void SetBrakeInput(float v);
    float SteerInput() const { return Inputs().Steer; }
    void SetSteerInput(float v);
    float HandbrakeInput() const { return Inputs().Handbrake; }
    void SetHandbrakeInput(float v);

    // Speed over the ground in km/h (never negative).
    float Speed() const;
    float MaxSpeed() const;
    void SetMaxSpeed(float kmh);
    // 1 forward, -1 reverse.
    int Direction() const;
    void SetDirection(int direction);
    // Whether the brake lights would show: a pedal holds against the drive
    // (the brake going forward, the throttle in reverse) or the handbrake is on.
    bool IsBraking() const;
    bool IsReversing() const { return Direction() < 0; }
    float EngineRpm() const;
    void SetEngineRpm(float rpm);
    bool GasCut() const { return _gasCut; }
    void SetGasCut(bool cut);
    bool InputsForcedOff() const { return _inputsForcedOff; }
    void SetInputsForcedOff(bool off);
    // Stops the car dead: motion, pedals, speed and revolutions to zero.
    void Stop();

    Rigidbody* GetRigidbody() const;
    // The car's wheels that still exist, front left to rear right.
    std::vector<WheelCollider*> Wheels() const;
    // Null before the car has woken.
    VehicleDynamics* Dynamics() const { return _dynamics.get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(Collision& collision) override;

private:
    void EnsureDynamics();
    // Moves the wheel objects to their wheels.
    void UpdateWheels();

    CarDefinition _definition;
    bool _playerControlled = false;
    bool _gasCut = false;
    bool _inputsForcedOff = false;
    CarInputs _inputs;  // kept while no dynamics exist yet
    std::vector<Ref<WheelCollider>> _wheels;
    int _direction = 1;
    std::unique_ptr<VehicleDynamics> _dynamics;
    bool _awake = false;
};

}  // namespace Engine
