#include "game/ThemeLook.h"

using Engine::Color;
using Engine::Vector3;

ThemeLook ThemeLook::For(LevelTheme theme) {
    ThemeLook look;
    Engine::SceneLighting& l = look.Lighting;
    switch (theme) {
        case LevelTheme::Day:
            break;  // the renderer's own lighting is a clear midday
        case LevelTheme::Evening:
            // A low, warm sun and a sky going orange at the horizon.
            l.SunDirection = Vector3{-0.75f, -0.55f, 0.35f}.Normalized();
            l.SunColor = Color::Hex(0xffc58a);
            l.SunIntensity = 0.85f;
            l.SkyAmbient = Color::Hex(0x8f86a8);
            l.GroundAmbient = Color::Hex(0x5a4a40);
            l.AmbientIntensity = 0.7f;
            l.SkyTop = Color::Hex(0x3b4f86);
            l.SkyHorizon = Color::Hex(0xf0a36c);
            l.FogDensity = 0.006f;
            l.ShadowOpacity = 0.3f;
            look.Grass = Color::Hex(0x5d7f3f);
            look.LampsLit = true;
            break;
        case LevelTheme::Night:
            // Moonlight and lamps: dark enough to read as night, light enough
            // that every car and line still reads.
            l.SunDirection = Vector3{0.3f, -1.0f, 0.2f}.Normalized();
            l.SunColor = Color::Hex(0xa9bbff);
            l.SunIntensity = 0.4f;
            l.SkyAmbient = Color::Hex(0x5a6a96);
            l.GroundAmbient = Color::Hex(0x2e2c34);
            l.AmbientIntensity = 0.85f;
            l.SkyTop = Color::Hex(0x050914);
            l.SkyHorizon = Color::Hex(0x1c2440);
            l.FogDensity = 0.009f;
            l.ShadowOpacity = 0.2f;
            look.Asphalt = Color::Hex(0x4a4e58);
            look.Curb = Color::Hex(0x8d8b86);
            look.Grass = Color::Hex(0x33492c);
            look.LampsLit = true;
            look.Dark = true;
            break;
        case LevelTheme::Underground:
            // Strip lights overhead: light from straight above, a grey haze.
            l.SunDirection = Vector3{0.12f, -1.0f, 0.08f}.Normalized();
            l.SunColor = Color::Hex(0xeef3ff);
            l.SunIntensity = 0.5f;
            l.SkyAmbient = Color::Hex(0xc4c9d2);
            l.GroundAmbient = Color::Hex(0x8a8c92);
            l.AmbientIntensity = 0.72f;
            l.SkyTop = Color::Hex(0x1d1f23);
            l.SkyHorizon = Color::Hex(0x34373d);
            l.FogDensity = 0.016f;
            l.ShadowOpacity = 0.28f;
            look.Asphalt = Color::Hex(0x62656b);
            look.Curb = Color::Hex(0x55575c);
            look.Grass = Color::Hex(0x303236);
            look.LampsLit = true;
            look.Covered = true;
            break;
    }
    return look;
}
