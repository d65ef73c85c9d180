#include "game/LevelInfo.h"

#include "engine/render/RenderSystem.h"

void LevelInfo::OnEnable() {
    _active = *this;
    if (auto* render = Engine::RenderSystem::TryCurrent()) {
        render->Ground.LotHalfWidth = _layout->GroundSize.x / 2;
        render->Ground.LotHalfDepth = _layout->GroundSize.y / 2;
    }
}

void LevelInfo::OnDisable() {
    if (_active.Get() == this) {
        _active = {};
    }
}
