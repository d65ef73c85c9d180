#pragma once

#include "config/LevelLayout.h"
#include "engine/core/GameObject.h"

// The marked zones of a level: the parking zone (a trigger box drawn as a
// glowing bay, with an arrow hovering over it) and the tutorial zone.
class LevelZones {
public:
    static Engine::GameObject& BuildParkingZone(Engine::GameObject& level, const LayoutZone& zone);
    static Engine::GameObject& BuildTutorialZone(Engine::GameObject& level, const LayoutZone& zone);
    // Height of the zones' trigger boxes.
    static constexpr float ZoneHeight = 2.0f;
};
