/*
 * Answers time queries from the TimeState held by the current Runtime. Getters look the state up
 * afresh through State(), whose null result selects a fixed fallback, so they can be called with
 * no engine running. SetTimeScale is the one writer and goes through Runtime::Current() instead.
 */
#include "engine/loop/Time.h"

#include <cmath>
#include <string>

#include "engine/loop/Runtime.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {
namespace {
const TimeState* State() {
    Runtime* runtime = Runtime::TryCurrent();
    return runtime ? &runtime->GetTime() : nullptr;
}
}  // namespace

float Time::DeltaTime() {
    const TimeState* s = State();
    if (!s)
        return 0;
    return s->InFixedStep ? s->FixedDeltaTime : s->DeltaTime;
}

float Time::UnscaledDeltaTime() {
    const TimeState* s = State();
    return s ? s->UnscaledDeltaTime : 0;
}

float Time::FixedDeltaTime() {
    const TimeState* s = State();
    return s ? s->FixedDeltaTime : 0;
}

double Time::TimeSinceStart() {
    const TimeState* s = State();
    return s ? s->GameTime : 0;
}

double Time::UnscaledTimeSinceStart() {
    const TimeState* s = State();
    return s ? s->UnscaledTime : 0;
}

float Time::TimeScale() {
    const TimeState* s = State();
    // The fallback is 1, not 0: without a runtime the scale reads as normal speed.
    return s ? s->TimeScale : 1;
}

void Time::SetTimeScale(float scale) {
    // NaN compares false with everything, so `scale < 0` alone would let it through.
    if (!std::isfinite(scale) || scale < 0)
        throw Tarn::Shared::ArgumentOutOfRangeException(
            "scale", std::to_string(scale), "The time scale must be a finite number of 0 or more.");
    TimeState& state = Runtime::Current().GetTime();
    state.TimeScale = scale;
    // Reached only after validation, so a refused value changes neither the scale nor the count.
    ++state.TimeScaleSets;
}

std::uint64_t Time::TimeScaleSetCount() {
    const TimeState* s = State();
    return s ? s->TimeScaleSets : 0;
}

float Time::MaximumDeltaTime() {
    const TimeState* s = State();
    return s ? s->MaximumDeltaTime : 0;
}

std::uint64_t Time::FrameCount() {
    const TimeState* s = State();
    return s ? s->FrameCount : 0;
}

bool Time::InFixedTimeStep() {
    const TimeState* s = State();
    return s && s->InFixedStep;
}

}  // namespace Engine
