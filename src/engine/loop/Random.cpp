/*
 * Forwards static calls to the random stream of the running Runtime, looked up afresh on each
 * call, so no state is kept here.
 */
#include "engine/loop/Random.h"

#include "engine/loop/Runtime.h"

namespace Engine {

RandomStream& Random::Stream() {
    return Runtime::Current().GetRandom();
}

int Random::Range(int minInclusive, int maxExclusive) {
    return Stream().Range(minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive) {
    return Stream().Range(minInclusive, maxInclusive);
}

float Random::Value() {
    return Stream().Value();
}

Vector2 Random::InsideUnitCircle() {
    return Stream().InsideUnitCircle();
}

Vector3 Random::InsideUnitSphere() {
    return Stream().InsideUnitSphere();
}

// Restarts the shared stream for all its users; Runtime::RandomSeed() still returns the start-up
// seed.
void Random::InitState(std::uint64_t seed) {
    Stream().Seed(seed);
}

}  // namespace Engine
