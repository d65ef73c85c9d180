#pragma once

#include <string>

#include "engine/math/Vector3.h"

namespace Engine {

enum class DriveWheels { Front, Rear, All };

// Everything the vehicle needs to build and drive one car. The car's own
// frame has its origin on the ground between the wheels, +Y up, forward -Z.
struct CarDefinition {
    // Chassis box: width (X), height (Y), length (Z), and its centre.
    Vector3 BodySize{1.8f, 1.2f, 4.2f};
    Vector3 BodyCentre{0.0f, 0.95f, 0.0f};
    Vector3 CentreOfMass{0.0f, 0.55f, 0.0f};  // kept low so the car does not tip
    float Mass = 1200.0f;                     // kg

    float MaxSpeedKmh = 100.0f;
    float MaxReverseSpeedKmh = 25.0f;
    float EngineForce = 6000.0f;     // N at full throttle, over all driven wheels
    float BrakeForce = 12000.0f;     // N at full brake, over all wheels
    float HandbrakeForce = 9000.0f;  // N, rear wheels
    // Rolling resistance and engine braking with no pedal pressed, m/s^2.
    float CoastDeceleration = 0.8f;
    DriveWheels Drive = DriveWheels::Rear;

    float MaxSteerAngle = 35.0f;  // degrees at standstill
    float SteerSpeed = 160.0f;    // degrees per second the front wheels turn
    // Share of the steering left at top speed (1 = no reduction).
    float HighSpeedSteerFactor = 0.4f;

    float WheelRadius = 0.34f;
    float WheelWidth = 0.24f;
    float WheelBase = 2.6f;    // front to rear axle
    float TrackWidth = 1.55f;  // left to right wheel centre
    float SuspensionRestLength = 0.3f;
    float SuspensionTravel = 0.2f;      // metres either way of rest
    float SuspensionStiffness = 30.0f;  // per kg of car
    float SuspensionDampingCompression = 4.4f;
    float SuspensionDampingRelaxation = 4.8f;
    float TyreGrip = 2.4f;  // friction slip of the tyres
    float RollInfluence = 0.1f;

    float IdleRpm = 800.0f;
    float MaxRpm = 6500.0f;

    // Empty when usable, else what is wrong.
    std::string Problem() const;
    // Throws std::invalid_argument naming the bad field.
    void Validate() const;
};

}  // namespace Engine
