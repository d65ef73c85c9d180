#pragma once

#include "config/CarConfig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/CarDefinition.h"

namespace Engine {
class FollowCamera;
}

// The player's car template: a drivable car (rigid body, chassis collider,
// four wheel colliders, the car controller read from the player's controls),
// its look, and the telemetry component, tagged "Player".
class PlayerCar {
public:
    static void Build(Engine::GameObject& root, const CarConfig& car);
    // The driving physics that a car's 0-100 stats stand for.
    static Engine::CarDefinition DefinitionFor(const CarConfig& car);
    // Vertical field of view of the game camera, degrees.
    static constexpr float FieldOfView = 60.0f;
    // The follow camera on the scene's main camera object.
    static Engine::Ref<Engine::FollowCamera> AddFollowCamera(Engine::GameObject& camera);
};
