#pragma once

#include <cstdint>
#include <string>

// One level, in play order. The level's template builds its root object from
// the layout file content/levels/<Template>.json.
struct LevelConfig {
    std::string Template;
    // Build index of the game scene that holds the level.
    std::int32_t SceneIndex = 0;
    // 1-based position of the level among the level roots of that scene.
    std::int32_t OrderInScene = 0;
};
