#pragma once

#include <cstdint>

#include "engine/core/TimeState.h"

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

}  // namespace Engine
