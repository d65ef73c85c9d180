#pragma once

#include <string>
#include <vector>

#include "config/CarConfig.h"
#include "config/LevelConfig.h"

// The game configuration: cars in shop order and levels in play order. Cars
// and levels are known everywhere by their index in these lists.
struct GameConfig {
    std::vector<CarConfig> Cars;
    std::vector<LevelConfig> Levels;

    // The build indexes of the scenes that hold levels.
    static constexpr int FirstGameScene = 2;
    static constexpr int LastGameScene = 4;
    // Random levels are drawn from this index on, so there must be at least
    // two levels past it.
    static constexpr int FirstRandomLevel = 10;
    static constexpr int MinimumLevelCount = 12;
};
