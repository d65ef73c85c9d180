#pragma once

#include <cstdint>

#include "engine/app/RandomStream.h"

namespace Engine {

// The engine instance's shared random stream (seeded from EngineOptions, or
// from the clock when the seed is 0). Throws InvalidOperationException when
// no engine instance runs.
class Random {
public:
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float Value();
    static Vector2 InsideUnitCircle();
    static Vector3 InsideUnitSphere();
    static void InitState(std::uint64_t seed);
    static RandomStream& Stream();
};

}  // namespace Engine
