#pragma once

#include <cstdint>

#include "config/LevelLayout.h"
#include "engine/core/GameObject.h"

// The look and the behaviour of a prop. Cones, barrels, boxes and fences
// stand as kinematic triggers until a car knocks them over (Destructible):
// then they pay mayhem score, burst into debris, make their sound, turn into
// light free bodies flung away by the car and fade out after 2 s. Coins are
// pickups: they pay cash, chime and are gone at once.
class PropModel {
public:
    // Mayhem score for knocking each kind over, and a coin's cash.
    static constexpr std::int32_t ConeMayhem = 10;
    static constexpr std::int32_t BoxMayhem = 20;
    static constexpr std::int32_t BarrelMayhem = 30;
    static constexpr std::int32_t FenceMayhem = 50;
    static constexpr std::int32_t CoinCash = 25;
    // The layer of knocked-over props.
    static constexpr int KnockedOverLayer = 8;

    static void Build(Engine::GameObject& root, PropKind kind);
};
