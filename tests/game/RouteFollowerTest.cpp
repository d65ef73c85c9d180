#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "game/RouteFollower.h"

namespace {

using Engine::Quaternion;
using Engine::Vector3;

// A kinematic bicycle-model car with the vehicle's pedal convention: in
// forward gear the throttle drives and the brake brakes; stopped with the
// brake held it changes to reverse, where the brake drives backwards and the
// throttle brakes; stopped with the throttle held it changes back.
struct ToyCar {
    Vector3 position;
    float yaw = 0;  // degrees, 0 faces -Z, positive turns left
    float speed = 0;
    int direction = 1;
    float hold = 0;

    RouteFollower::CarState State() const {
        return {position, Quaternion::Euler(0, yaw, 0) * Vector3::Forward(), speed, direction};
    }

    void Step(const Engine::CarInputs& in, float dt) {
        float drive = direction > 0 ? in.Throttle : in.Brake;
        float slow = direction > 0 ? in.Brake : in.Throttle;
        float accel = drive * 3.0f * static_cast<float>(direction);
        float v = speed + accel * dt;
        float decel = (slow * 7.0f + 0.3f) * dt;
        v = std::fabs(v) <= decel ? 0.0f : v - std::copysign(decel, v);
        speed = v;
        if (std::fabs(speed) < 0.05f && slow > 0.5f) {
            hold += dt;
            if (hold > 0.3f) {
                direction = -direction;
                hold = 0;
            }
        } else {
            hold = 0;
        }
        float steer = in.Steer * 35.0f * Engine::Mathf::Deg2Rad;
        // The rear axle moves along the car's heading; the position is the
        // car's centre, half a wheel base ahead of it, as in the game.
        Vector3 rear = position - Quaternion::Euler(0, yaw, 0) * Vector3::Forward() * 1.3f;
        // Positive steer turns right, i.e. a negative yaw rate going forward.
        yaw -= speed * std::tan(steer) / 2.6f * Engine::Mathf::Rad2Deg * dt;
        Vector3 forward = Quaternion::Euler(0, yaw, 0) * Vector3::Forward();
        rear += forward * (speed * dt);
        position = rear + forward * 1.3f;
    }
};

struct RouteCase {
    const char* name;
    std::vector<RoutePoint> route;
};

RoutePoint P(float x, float z, float kmh, RouteGear gear = RouteGear::Drive) {
    return {{x, 0, z}, kmh, gear};
}

// The toy car driven by the follower ends stopped at the route's last
// waypoint, whatever turns and gear changes lie on the way.
TEST(RouteFollower, DrivesRoutesToTheirEndAndStops) {
    const RouteCase cases[] = {
        {"straight", {P(0, 20, 14), P(0, -6, 12), P(0, -16, 5)}},
        {"right turn",
         {P(0, 22, 14), P(0, -8, 12), P(1.5f, -15, 8), P(5, -18.6f, 7), P(12.5f, -19.5f, 5)}},
        {"left turn", {P(6, 22, 14), P(6, -8, 12), P(5, -15, 8), P(2, -19, 7), P(-10, -20.5f, 4)}},
        {"reverse", {P(0, -6, 8, RouteGear::Reverse), P(0, 12, 4, RouteGear::Reverse)}},
        {"forward then reverse",
         {P(0, 24, 10), P(0, 0, 8), P(0, -4, 4), P(0, 2, 6, RouteGear::Reverse),
          P(0, 10, 4, RouteGear::Reverse)}},
    };
    for (const auto& c : cases) {
        ToyCar car;
        car.position = c.route.front().Position;
        if (c.route[1].Gear == RouteGear::Drive) {
            Vector3 d = c.route[1].Position - c.route[0].Position;
            car.yaw = std::atan2(-d.x, -d.z) * Engine::Mathf::Rad2Deg;
        }
        RouteFollower follower(c.route);
        float t = 0;
        for (; t < 120 && !follower.Finished(); t += 0.02f) {
            car.Step(follower.Drive(car.State()), 0.02f);
        }
        EXPECT_TRUE(follower.Finished()) << c.name << " after " << t << " s";
        EXPECT_LT(Vector3::Distance(car.position, c.route.back().Position), 1.0f)
            << c.name << " ended at " << car.position.x << ", " << car.position.z;
        EXPECT_LT(std::fabs(car.speed), 0.3f) << c.name;
        auto idle = follower.Drive(car.State());
        EXPECT_EQ(idle, Engine::CarInputs{})
            << c.name << ": a finished route lets go of the pedals";
    }
}

// Backing into a parallel gap: past the gap, a stop, then a reverse S-bend of
// 2.5 m to the side. The car must end in line with the gap, its wheels inside
// a zone a few tenths of a metre wider than the car, not short of it and
// askew.
TEST(RouteFollower, BacksAnSBendIntoAParallelGapInLine) {
    std::vector<RoutePoint> route = {P(2.1f, 32, 12), P(2.1f, -18.5f, 6),
                                     P(2.1f, -15, 3, RouteGear::Reverse)};
    for (int k = 1; k <= 8; ++k) {
        float side = 2.5f * (1 - std::cos(3.14159265f * static_cast<float>(k) / 8)) / 2;
        route.push_back(P(2.1f + side, -15.0f + static_cast<float>(k), 3, RouteGear::Reverse));
    }
    ToyCar car;
    car.position = route.front().Position;
    RouteFollower follower(route);
    for (float t = 0; t < 120 && !follower.Finished(); t += 0.02f) {
        car.Step(follower.Drive(car.State()), 0.02f);
    }
    ASSERT_TRUE(follower.Finished());
    EXPECT_NEAR(car.position.x, 4.6f, 0.3f)
        << "ended at " << car.position.x << ", " << car.position.z;
    EXPECT_NEAR(car.position.z, -7.0f, 1.0f);
    float yaw = std::remainder(car.yaw, 360.0f);
    EXPECT_LT(std::fabs(yaw), 10.0f) << "the car ends turned by " << yaw << " degrees";
}

}  // namespace
