/*
 * Produces a repeatable number sequence from four 32-bit state words. Seed fills the words,
 * NextUInt advances them, and the integer, float and point methods are all built on NextUInt.
 * Since they share one state, adding, removing or reordering any draw changes every later result
 * for the same seed.
 */
#include "engine/app/RandomStream.h"

#include <algorithm>

namespace Engine {
namespace {
std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
// k must be 1 to 31; with 0 the right shift would be by 32, which is undefined.
std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}
}  // namespace

void RandomStream::Seed(std::uint64_t seed) {
    std::uint64_t state = seed;
    std::uint64_t a = SplitMix64(state), b = SplitMix64(state);
    _s[0] = static_cast<std::uint32_t>(a);
    _s[1] = static_cast<std::uint32_t>(a >> 32);
    _s[2] = static_cast<std::uint32_t>(b);
    _s[3] = static_cast<std::uint32_t>(b >> 32);
    if ((_s[0] | _s[1] | _s[2] | _s[3]) == 0)
        _s[0] = 1;  // the generator must not start from all zeros
}

std::uint32_t RandomStream::NextUInt() {
    // xoshiro128**
    std::uint32_t result = Rotl(_s[1] * 5, 7) * 9;
    // Taken before _s[1] is changed below, since the update needs its old value.
    std::uint32_t t = _s[1] << 9;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 11);
    return result;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without using up a draw.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened to 64 bits because the span can exceed an int, as from the lowest int to the
    // highest.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift with rejection: unbiased for every span.
    std::uint64_t threshold = (0x100000000ull - span) % span;
    while (true) {
        // The high half of the product is the offset and the low half decides rejection. With span
        // 6 the threshold is 4: draw 0 gives m = 0 and is redrawn, draw 1 gives m = 6 and returns
        // minInclusive.
        std::uint64_t m = std::uint64_t{NextUInt()} * span;
        if ((m & 0xffffffffull) >= threshold)
            return static_cast<int>(minInclusive + static_cast<std::int64_t>(m >> 32));
    }
}

float RandomStream::Value() {
    return static_cast<float>(static_cast<double>(NextUInt()) / 4294967295.0);
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    if (minInclusive > maxInclusive)
        std::swap(minInclusive, maxInclusive);
    // Dividing by the largest 32-bit value, not by 2^32, lets v reach exactly 1.
    double v = static_cast<double>(NextUInt()) / 4294967295.0;
    double r = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * v;
    // Narrowing to float can round just past a bound, so the result is clamped.
    return std::clamp(static_cast<float>(r), minInclusive, maxInclusive);
}

Vector2 RandomStream::InsideUnitCircle() {
    // Points in the corners of the square are redrawn, which keeps the spread even; about 79% of
    // tries pass, so the number of draws varies per call.
    while (true) {
        float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f);
        if (x * x + y * y <= 1.0f)
            return {x, y};
    }
}

Vector3 RandomStream::InsideUnitSphere() {
    while (true) {
        float x = Range(-1.0f, 1.0f), y = Range(-1.0f, 1.0f), z = Range(-1.0f, 1.0f);
        if (x * x + y * y + z * z <= 1.0f)
            return {x, y, z};
    }
}

}  // namespace Engine
