#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Engine {

// One sun, a sky that lights from above and a ground that bounces from below,
// and distance fog that fades into the horizon colour. Colours are display colours.
struct SceneLighting {
    Vector3 SunDirection = Vector3{0.45f, -1.0f, 0.35f}.Normalized();  // the way the light travels
    Engine::Color SunColor = Engine::Color::Hex(0xfff4e0);
    float SunIntensity = 1.0f;
    Engine::Color SkyAmbient = Engine::Color::Hex(0x8fa8c8);
    Engine::Color GroundAmbient = Engine::Color::Hex(0x5a554c);
    float AmbientIntensity = 0.75f;
    Engine::Color SkyTop = Engine::Color::Hex(0x4f8fd8);
    Engine::Color SkyHorizon = Engine::Color::Hex(0xd3e6f2);
    float FogDensity = 0.0045f;   // per metre; 0 turns fog off
    float ShadowOpacity = 0.35f;  // 0 turns the ground shadows off
};

// The ground: an asphalt lot of the given size around the origin, with a concrete
// curb and grass beyond it out to the horizon.
struct GroundSettings {
    bool Visible = true;
    float LotHalfWidth = 40.0f;  // metres along X
    float LotHalfDepth = 40.0f;  // metres along Z
    Engine::Color Asphalt = Engine::Color::Hex(0x55585e);
    Engine::Color Curb = Engine::Color::Hex(0xb9b6ad);
    Engine::Color Grass = Engine::Color::Hex(0x6f9c4b);
    float Extent = 1500.0f;  // half size of the whole ground plane
};

}  // namespace Engine
