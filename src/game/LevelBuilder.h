#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/LevelLayout.h"
#include "engine/core/GameObject.h"

// Builds the root object of one level from its layout: ground, paint,
// walls and curbs, the scenery of its theme, parked and waiting cars (all of them traffic cars whose
// drivers get names from `driverNames`), props, the spawn point tagged
// "GenCarPosition", the parking zone with its arrow and, where the layout
// has one, the tutorial zone. The root stays inactive until the level
// lifecycle shows it.
class LevelBuilder {
public:
    static Engine::GameObject& Build(
        std::shared_ptr<const LevelLayout> layout, const std::string& name,
        Engine::Transform& parent,
        std::shared_ptr<const std::vector<std::string>> driverNames = nullptr);

    // Colours of the zone: while the car is not, and is, fully inside.
    static Engine::Color ZoneRed() { return Engine::Color::Hex(0xf0463c); }
    static Engine::Color ZoneGreen() { return Engine::Color::Hex(0x3ce06e); }
};
