#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/RouteFollower.h"

// Drives the player's car along the shown level's reference route, through
// the same on-screen driving buttons a player would press, so the car goes
// through every rule of level play. A new car (a new level attempt) starts
// the route again. For demos, tests and benchmarks.
class Autopilot : public Engine::Component {
public:
    void Update() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::GameObject> _car;
    std::optional<RouteFollower> _follower;
};
