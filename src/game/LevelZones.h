#pragma once

#include "config/LevelLayout.h"
#include "engine/core/GameObject.h"

#include <limits>

#include "engine/math/Color.h"

// The marked zones of a level: the parking zone (a trigger box drawn as a
// glowing bay with low walls over painted stripes, an arrow hovering over it
// and a column of light above the arrow) and the tutorial zone.
class LevelZones {
public:
    // `headroom`: the height of a ceiling over the lot, which the arrow and
    // the light stay under.
    static Engine::GameObject& BuildParkingZone(
        Engine::GameObject& level, const LayoutZone& zone,
        float headroom = std::numeric_limits<float>::infinity());
    static Engine::GameObject& BuildTutorialZone(Engine::GameObject& level, const LayoutZone& zone);
    // Height of the zones' trigger boxes.
    static constexpr float ZoneHeight = 2.0f;
    // The glowing walls' height and opacity.
    static constexpr float WallHeight = 0.3f;
    static constexpr float ZoneOpacity = 0.5f;
    // The floor paint: a margin inside the zone's edge, the width of a
    // stripe, and its height above the asphalt.
    static constexpr float PaintInset = 0.14f;
    static constexpr float StripeWidth = 0.45f;
    static constexpr float PaintHeight = 0.006f;
    static constexpr Engine::Color StripeColor() { return Engine::Color::Hex(0xd8352c); }
    static constexpr Engine::Color SolidColor() { return Engine::Color::Hex(0x2fbf5c); }
    // The top of the column of light, and its width.
    static constexpr float BeaconTop = 14.0f;
    static constexpr float BeaconWidth = 0.5f;
};
