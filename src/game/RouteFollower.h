#pragma once

#include <cstddef>
#include <vector>

#include "config/LevelLayout.h"
#include "engine/math/Vector3.h"
#include "engine/vehicle/VehicleDynamics.h"

// Drives a car along a level's reference route: pure-pursuit steering towards
// a point ahead on the route, and a speed that follows the waypoints' target
// speeds and comes down in time for every stop (a change of gear and the
// route's end). The pedals follow the vehicle's convention: in reverse the
// brake pedal drives backwards and the throttle brakes.
class RouteFollower {
public:
    struct CarState {
        Engine::Vector3 Position;  // centre of the car on the ground
        Engine::Vector3 Forward;   // unit, along the car's nose
        float ForwardSpeed = 0;    // m/s, negative when rolling backwards
        int Direction = 1;         // the vehicle's gear: 1 forward, -1 reverse
    };

    explicit RouteFollower(std::vector<RoutePoint> route, float wheelBase = 2.6f,
                           float maxSteerDegrees = 35.0f);

    // The pedals and steering for this moment.
    Engine::CarInputs Drive(const CarState& car);

    // The route has been driven to its last waypoint.
    bool Finished() const { return _finished; }
    // Index of the waypoint the car is heading for.
    std::size_t Target() const { return _next; }

private:
    // The stretch of the route driven in one gear: waypoints [begin, end].
    std::size_t StretchEnd(std::size_t from) const;
    float PlannedSpeed(const CarState& car) const;
    Engine::Vector3 LookAhead(const CarState& car, float distance) const;

    std::vector<RoutePoint> _route;
    float _wheelBase;
    float _maxSteer;
    std::size_t _next = 1;
    bool _finished = false;
};
