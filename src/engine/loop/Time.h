#pragma once

#include <cstdint>

namespace Engine {

// Frame time of the running engine instance. Game time is real time times
// the time scale; unscaled values ignore the scale. Inside FixedUpdate and
// the fixed-step systems, DeltaTime is the fixed step. All values are 0 when
// no engine instance runs.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    // Game seconds since the engine started (stands still while scale is 0).
    static double TimeSinceStart();
    static double UnscaledTimeSinceStart();
    static float TimeScale();
    // 0 stops fixed steps and game-time waits; frames, unscaled time and task
    // passes go on. Negative or non-finite values are refused (ArgumentOutOfRangeException).
    static void SetTimeScale(float scale);
    // How many times SetTimeScale has been called (also with an unchanged
    // value), so code that stopped time can tell whether someone else set
    // it meanwhile.
    static std::uint64_t TimeScaleSetCount();
    static float MaximumDeltaTime();
    static std::uint64_t FrameCount();
    static bool InFixedTimeStep();
};

// The per-instance state behind Time.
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
