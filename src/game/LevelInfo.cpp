/*
 * Gives the renderer a level's lot size, colours and lighting when the level is enabled, and the
 * default look when the shown level is disabled.
 */
#include "game/LevelInfo.h"

#include "engine/render/RenderSystem.h"
#include "game/ThemeLook.h"

void LevelInfo::OnEnable() {
    _active = *this;
    if (auto* render = Engine::RenderSystem::TryCurrent()) {
        const ThemeLook look = ThemeLook::For(_layout->Theme);
        render->Lighting = look.Lighting;
        render->Ground.LotHalfWidth = _layout->GroundSize.x / 2;
        render->Ground.LotHalfDepth = _layout->GroundSize.y / 2;
        // A colour set in the layout wins over the theme's.
        render->Ground.Asphalt = _layout->GroundColor.value_or(look.Asphalt);
        render->Ground.Curb = look.Curb;
        render->Ground.Grass = look.Grass;
    }
}

void LevelInfo::OnDisable() {
    // If another level was enabled first, it is the active one, and resetting here would wipe its
    // look.
    if (_active.Get() != this)
        return;
    _active = {};
    // The screens that follow (the menu's showroom) stand in plain daylight.
    if (auto* render = Engine::RenderSystem::TryCurrent()) {
        const ThemeLook day;
        render->Lighting = day.Lighting;
        render->Ground.Asphalt = day.Asphalt;
        render->Ground.Curb = day.Curb;
        render->Ground.Grass = day.Grass;
    }
}
