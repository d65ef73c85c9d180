#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// The layout of one level as its file in content/levels/ describes it.
// Positions are metres on the ground plane (y up, forward -Z); yaw is degrees
// about +Y (positive turns left), 0 facing -Z.

struct LayoutPose {
    Engine::Vector3 Position;
    float Yaw = 0;
};

// A painted line on the ground, from one point to another.
struct LayoutMarking {
    Engine::Vector2 From;  // (x, z)
    Engine::Vector2 To;
    float Width = 0.15f;
    Engine::Color Color = Engine::Color::Hex(0xf2f2f2);
};

// A static box: a wall, a curb or a building block.
struct LayoutBox {
    LayoutPose Pose;
    Engine::Vector3 Size;
    Engine::Color Color;
};

struct LayoutCar {
    LayoutPose Pose;
    Engine::Color Color;
};

enum class PropKind { Cone, Barrel, Box, Fence, Coin };

struct LayoutProp {
    PropKind Kind = PropKind::Cone;
    LayoutPose Pose;
};

// A zone on the ground: the parking zone (its arrow points along the pose's
// forward) or the tutorial zone.
struct LayoutZone {
    LayoutPose Pose;
    Engine::Vector2 Size;  // width (x) and length (along forward)
};

// How a lot looks: the time of day outside, or a garage under a ceiling.
// It changes the sky, light and fog and what stands around the lot, never
// what a car can drive into on the way to the bay.
enum class LevelTheme { Day, Evening, Night, Underground };

enum class RouteGear { Drive, Reverse };

// One waypoint of the reference route the autopilot drives.
struct RoutePoint {
    Engine::Vector3 Position;
    float SpeedKmh = 10;
    RouteGear Gear = RouteGear::Drive;
};

struct LevelLayout {
    // The most objects (markings, walls, curbs, parked and traffic cars,
    // props together) a level may hold; loading refuses a larger one, which
    // could not be drawn at a playable frame rate.
    static constexpr std::size_t MaxObjects = 5000;

    std::string Name;
    LevelTheme Theme = LevelTheme::Day;
    Engine::Vector2 GroundSize{60, 60};  // x by z, centred on the origin
    // The lot's asphalt, where the level wants its own; else the theme's.
    std::optional<Engine::Color> GroundColor;
    std::vector<LayoutMarking> Markings;
    std::vector<LayoutBox> Walls;
    std::vector<LayoutBox> Curbs;
    std::vector<LayoutCar> ParkedCars;
    std::vector<LayoutCar> TrafficCars;
    std::vector<LayoutProp> Props;
    LayoutPose Spawn;
    LayoutZone ParkingZone;
    std::optional<LayoutZone> TutorialZone;
    std::vector<RoutePoint> Route;
};

const char* ToString(PropKind kind);
const char* ToString(LevelTheme theme);
