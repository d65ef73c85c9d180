#pragma once

#include "config/LevelLayout.h"
#include "engine/math/Color.h"
#include "engine/render/SceneLighting.h"

// What a level's theme looks like: the sky, sun, fog and ground colours the
// renderer uses while the level is shown, and how the scenery around the lot
// is dressed (lamps and windows lit after dark, a ceiling underground).
struct ThemeLook {
    Engine::SceneLighting Lighting;
    Engine::Color Asphalt = Engine::GroundSettings{}.Asphalt;
    Engine::Color Curb = Engine::GroundSettings{}.Curb;
    Engine::Color Grass = Engine::GroundSettings{}.Grass;
    // Lamp heads glow (evening and night).
    bool LampsLit = false;
    // Lamps throw pools of light on the asphalt and lit windows glow (night).
    bool Dark = false;
    // A garage: ceiling, pillars and strip lights instead of sky, trees and buildings.
    bool Covered = false;

    static ThemeLook For(LevelTheme theme);
};
