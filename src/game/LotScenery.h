#pragma once

#include "config/LevelLayout.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"
#include "engine/render/StaticBatch.h"

// Dresses a level's lot for its theme, from its layout: outdoors a raised
// curb, a fence, lamp posts, trees and planters and a ring of buildings, all
// outside the lot's edge; after dark lit lamps, pools of lamp light and lit
// windows (and strings of bulbs over the lot at night); underground a
// ceiling, walls up to it, strip lights and pillars. Tall blocks inside the
// lot get windows and a roof edge.
//
// Scenery changes what the player sees, not what the car meets on its way:
// only pillars have colliders, and a pillar stands only where it keeps well
// clear of the reference route, the spawn, the bay and every car, prop and
// wall of the layout.
class LotScenery {
public:
    // Metres a pillar keeps from the route's centre line: half the car's
    // diagonal with room to spare.
    static constexpr float RouteClearance = 3.3f;
    static constexpr float CeilingHeight = 4.4f;
    static constexpr float PillarSize = 0.7f;

    // Builds the scenery: its look merged into `look` (in the level root's
    // frame; scenery never moves), and a child "Scenery" of the level's root
    // that holds the pillars' colliders and the garage ceiling.
    static Engine::GameObject& Build(Engine::GameObject& level, const LevelLayout& layout,
                                     Engine::StaticBatch& look);

    // Whether a pillar centred at `at` (x, z) keeps clear of everything the
    // layout holds and of the way the car drives.
    static bool PillarFits(const LevelLayout& layout, Engine::Vector2 at);
};
