#pragma once

#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace Engine {

// A seeded stream of pseudo-random numbers (xoshiro128**-style generator
// seeded through splitmix64): the same seed gives the same sequence on every
// platform and build.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 0) { Seed(seed); }

    void Seed(std::uint64_t seed);

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // A float in [minInclusive, maxInclusive] (either order).
    float Range(float minInclusive, float maxInclusive);
    // A float in [0, 1].
    float Value();
    // A uniformly distributed point inside (or on) the unit circle / sphere.
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();

    std::uint32_t NextUInt();

private:
    std::uint32_t _s[4];
};

}  // namespace Engine
