#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

class CityCar;

// A parked or waiting car of a level: the static car look, a solid body
// tagged "OtherCar" that rests (kinematic) until the player wakes it, and
// its driver's badge: a zone around the car (tagged "EmojiTrigger") and,
// over the roof, a face, a flag and a name kept over the car on screen.
class TrafficCar {
public:
    static constexpr float Mass = 1200.0f;
    // How far the driver's zone reaches past the car's body on each side.
    static constexpr float ZoneMargin = 1.5f;
    // Height of the badge's anchor over the ground.
    static constexpr float BadgeHeight = 2.2f;
    // Badge canvases draw under the level's screens.
    static constexpr int BadgeSortOrder = -10;

    static CityCar& Build(Engine::GameObject& root, Engine::Color paint,
                          std::shared_ptr<const std::vector<std::string>> driverNames);
};
