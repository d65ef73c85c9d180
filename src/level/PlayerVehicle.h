#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace Engine {
class FollowCamera;
}

// What level play asks of the player's car and its vehicle controller, in
// one place: preparing a new car, holding and releasing it, stopping it at
// the level end, and the readings the telemetry and the parking check use.
// Every operation passes over a car object that is gone or lacks the part.
struct PlayerVehicle {
    struct Reading {
        float SpeedKmh = 0;
        float MaxSpeedKmh = 0;
        int Direction = 1;  // 1 forward, -1 reverse
    };

    // The car of the vehicle package's active player vehicle, or nullptr.
    static Engine::GameObject* Active();
    static Reading Read(const Engine::GameObject& car);
    // World positions of the car's wheel colliders.
    static std::vector<Engine::Vector3> WheelPositions(const Engine::GameObject& car);

    // A car just made at the spawn point: standing, pedals and steering at
    // rest, engine idle, gas cut on, body at rest. Returns the body's drag as
    // created.
    static float PrepareSpawn(Engine::GameObject& car);
    // Gas cut off, inputs no longer forced off, drag back to `drag`, the body
    // moved by physics.
    static void Release(const Engine::Ref<Engine::GameObject>& car, float drag);
    // Pedals and handbrake released, inputs forced off, `drag` on the body,
    // forward gear.
    static void Stop(const Engine::Ref<Engine::GameObject>& car, float drag);
    static void SetControllerEnabled(const Engine::Ref<Engine::GameObject>& car, bool enabled);
    // Puts the follow camera at `position` looking along `forward`, settled
    // at once (no swing-in), following `car`.
    static void PlaceFollowCamera(const Engine::Ref<Engine::FollowCamera>& camera,
                                  Engine::Vector3 position, Engine::Vector3 forward,
                                  const Engine::Ref<Engine::GameObject>& car);
};
