/*
 * Sets up a ready-made world for driving tests, where Run sets the inputs and then steps the
 * physics, which also drives the car.
 */
#pragma once

#include <memory>

#include "engine/physics/PhysicsWorld.h"
#include "engine/vehicle/VehicleDynamics.h"

namespace EngineTests {

// A flat ground slab and one car standing on it, stepped at 50 Hz.
struct VehicleTestScene {
    static constexpr float kDt = 0.02f;

    explicit VehicleTestScene(const Engine::CarDefinition& def = {},
                              Engine::Vector3 start = {0, 0.05f, 0},
                              Engine::Quaternion rotation = {}) {
        Engine::BodySettings ground;
        ground.Position = {0, -0.5f, 0};
        // The slab is 1 m thick and centred at -0.5, which puts its top at y = 0.
        ground.Boxes.push_back({{}, {2400, 1, 2400}, {}, 1});
        Ground = World.CreateBody(ground);
        Chassis = Engine::VehicleDynamics::CreateChassis(World, def, start, rotation, 0, 2);
        Car = std::make_unique<Engine::VehicleDynamics>(World, Chassis, def);
    }

    void Run(float seconds, const Engine::CarInputs& inputs) {
        Car->SetInputs(inputs);
        // Rounds to the nearest step, since 0.2 / 0.02 may come out just under 10 and would be cut
        // to 9.
        int steps = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < steps; ++i)
            World.Step(kDt);
    }

    Engine::Vector3 Position() const { return World.GetPosition(Chassis); }
    Engine::Vector3 Forward() const {
        return World.GetRotation(Chassis) * Engine::Vector3::Forward();
    }

    // Declared before Car, so the world is built first and outlives the car that uses it.
    Engine::PhysicsWorld World;
    Engine::BodyId Ground = 0, Chassis = 0;
    std::unique_ptr<Engine::VehicleDynamics> Car;
};

}  // namespace EngineTests
