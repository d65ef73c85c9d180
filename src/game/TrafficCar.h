#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/CarConfig.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

class CityCar;

// A parked or waiting car of a level: the static car look (a body style
// chosen by where it stands, in the level's colour), a solid body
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

    // The body styles traffic is drawn from, and the one a car standing at
    // `position` (its place in the level) gets: the same on every run.
    static constexpr CarBodyStyle Styles[] = {CarBodyStyle::Hatchback, CarBodyStyle::Saloon,
                                              CarBodyStyle::Estate, CarBodyStyle::Suv,
                                              CarBodyStyle::Sports};
    static CarBodyStyle StyleAt(Engine::Vector3 position);
    // The level's colour for a car, lightened where it would be nearly black
    // on the asphalt (a dark car would read as a hole in the lot).
    static Engine::Color Paint(Engine::Color levelColor);
    // The least brightness (its brightest channel, 0..1) a traffic car's paint has.
    static constexpr float LeastBrightness = 0.5f;

    static CityCar& Build(Engine::GameObject& root, Engine::Color paint,
                          std::shared_ptr<const std::vector<std::string>> driverNames);
};
