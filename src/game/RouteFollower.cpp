#include "game/RouteFollower.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace {

using Engine::Vector3;

constexpr float kComfortDeceleration = 1.6f;  // m/s^2 used to plan stops
constexpr float kArriveRadius = 0.35f;        // m around the last waypoint
constexpr float kPassRadius = 1.2f;           // m: a waypoint counts as passed

Vector3 Flat(Vector3 v) {
    return {v.x, 0, v.z};
}

}  // namespace

RouteFollower::RouteFollower(std::vector<RoutePoint> route, float wheelBase, float maxSteerDegrees)
    : _route(std::move(route)), _wheelBase(wheelBase), _maxSteer(maxSteerDegrees) {
    if (_route.size() < 2) {
        _finished = true;
    }
}

std::size_t RouteFollower::StretchEnd(std::size_t from) const {
    std::size_t i = from;
    while (i + 1 < _route.size() && _route[i + 1].Gear == _route[from].Gear) {
        ++i;
    }
    return i;
}

Vector3 RouteFollower::LookAhead(const CarState& car, float distance) const {
    // Walk the route from the car's projection on the current segment, no
    // further than the end of this gear's stretch.
    std::size_t end = StretchEnd(_next);
    Vector3 a = Flat(_route[_next - 1].Position), b = Flat(_route[_next].Position);
    Vector3 ab = b - a;
    float len2 = std::max(ab.SqrMagnitude(), 1e-6f);
    float t = std::clamp(Vector3::Dot(Flat(car.Position) - a, ab) / len2, 0.0f, 1.0f);
    Vector3 point = a + ab * t;
    float left = distance;
    std::size_t i = _next;
    while (true) {
        Vector3 to = Flat(_route[i].Position);
        float seg = Vector3::Distance(point, to);
        if (seg >= left) {
            return point + (to - point).Normalized() * left;
        }
        left -= seg;
        point = to;
        if (i >= end) {
            // Past the stop: aim beyond it along the last segment so the
            // steering settles straight.
            Vector3 dir = (to - Flat(_route[i - 1].Position)).Normalized();
            return to + dir * left;
        }
        ++i;
    }
}

float RouteFollower::PlannedSpeed(const CarState& car) const {
    // The target speed of the segment, lowered so the car can still stop at
    // the end of its stretch (a gear change or the last waypoint).
    std::size_t end = StretchEnd(_next);
    float target = _route[_next].SpeedKmh / 3.6f;
    float toStop = Vector3::Distance(Flat(car.Position), Flat(_route[_next].Position));
    for (std::size_t i = _next; i < end; ++i) {
        toStop += Vector3::Distance(Flat(_route[i].Position), Flat(_route[i + 1].Position));
    }
    float stopping = std::sqrt(2 * kComfortDeceleration * std::max(toStop - 0.2f, 0.0f));
    return std::min(target, std::max(stopping, toStop > kArriveRadius ? 0.6f : 0.0f));
}

Engine::CarInputs RouteFollower::Drive(const CarState& car) {
    Engine::CarInputs in;
    if (_finished) {
        return in;  // no pedal: the vehicle holds a stopped car still
    }
    // Move on past waypoints of this stretch the car has reached or passed.
    std::size_t end = StretchEnd(_next);
    while (_next < end) {
        Vector3 a = Flat(_route[_next - 1].Position), b = Flat(_route[_next].Position);
        Vector3 p = Flat(car.Position);
        bool passed = Vector3::Dot(p - b, b - a) > 0;
        if (Vector3::Distance(p, b) < kPassRadius || passed) {
            ++_next;
        } else {
            break;
        }
    }
    float toStop = Vector3::Distance(Flat(car.Position), Flat(_route[end].Position));
    bool atStop = _next == end && toStop < kArriveRadius * 2;
    bool overshot = _next == end &&
                    Vector3::Dot(Flat(car.Position) - Flat(_route[end].Position),
                                 Flat(_route[end].Position) - Flat(_route[end - 1].Position)) > 0;
    int wantGear = _route[_next].Gear == RouteGear::Reverse ? -1 : 1;

    if (atStop || overshot) {
        // Stop here; then either finish or change to the next stretch's gear.
        if (end + 1 >= _route.size()) {
            // Brake with the pedal that slows this gear; once stopped let go,
            // since holding the brake at a standstill would change gear.
            if (std::fabs(car.ForwardSpeed) < 0.3f) {
                _finished = true;
            } else if (car.Direction > 0) {
                in.Brake = 1;
            } else {
                in.Throttle = 1;
            }
            return in;
        }
        _next = end + 1;
        return in;
    }

    // Steering: pure pursuit on the point ahead, measured from the rear axle
    // in either gear. The rear wheels do not steer, so the rear axle's path
    // bends by the steering alone, forwards and backwards; measured from the
    // front axle, a reverse S-bend (into a parallel gap) ends short and askew.
    float speed = std::fabs(car.ForwardSpeed);
    float lookAhead = std::clamp(2.5f + speed * 0.6f, 3.0f, 9.0f);
    Vector3 target = LookAhead(car, lookAhead);
    Vector3 forward = Flat(car.Forward).Normalized();
    Vector3 right = Vector3::Cross(forward, Vector3::Up());
    float sign = static_cast<float>(wantGear);
    Vector3 axle = Flat(car.Position) - forward * (_wheelBase / 2);
    Vector3 d = target - axle;
    float lateral = Vector3::Dot(d, right);
    float longitudinal = Vector3::Dot(d, forward) * sign;
    float dist2 = std::max(lateral * lateral + longitudinal * longitudinal, 1.0f);
    float steerRad = std::atan(2 * _wheelBase * lateral / dist2);
    if (longitudinal < 0) {
        // The point lies behind: turn fully towards it.
        steerRad = std::copysign(Engine::Mathf::Deg2Rad * _maxSteer, lateral);
    }
    in.Steer = std::clamp(steerRad * Engine::Mathf::Rad2Deg / _maxSteer, -1.0f, 1.0f);

    // Pedals: the gear first, then the speed.
    float want = PlannedSpeed(car);
    float along = car.ForwardSpeed * sign;  // speed in the wanted direction
    float drive = 0, slow = 0;
    if (car.Direction != wantGear) {
        // Stop, then hold the pedal that changes gear.
        slow = 1;
    } else if (along < -0.2f) {
        slow = 1;  // rolling the wrong way
    } else if (along < want - 0.3f) {
        drive = std::clamp((want - along) * 0.8f + 0.15f, 0.0f, 1.0f);
    } else if (along > want + 0.4f) {
        slow = std::clamp((along - want) * 0.5f, 0.1f, 1.0f);
    }
    if (wantGear > 0) {
        in.Throttle = drive;
        in.Brake = car.Direction < 0 ? 0.0f : slow;
        if (car.Direction < 0) {
            in.Throttle = 1;  // in reverse the throttle brakes, then changes to forward
        }
    } else {
        in.Brake = car.Direction > 0 ? 1.0f : drive;
        in.Throttle = car.Direction > 0 ? 0.0f : slow;
    }
    return in;
}
