#pragma once

#include <cstdint>

namespace Engine {

// The frame time of one engine instance: the loop advances it, the Time
// facade reads it, and routines wait on it.
struct TimeState {
    float DeltaTime = 0;
    float UnscaledDeltaTime = 0;
    float FixedDeltaTime = 0.02f;
    float MaximumDeltaTime = 1.0f / 3.0f;
    float TimeScale = 1;
    std::uint64_t TimeScaleSets = 0;
    double GameTime = 0;
    double UnscaledTime = 0;
    double FixedAccumulator = 0;
    // Game time at the latest fixed step.
    double FixedTime = 0;
    std::uint64_t FrameCount = 0;
    bool InFixedStep = false;
};

}  // namespace Engine
