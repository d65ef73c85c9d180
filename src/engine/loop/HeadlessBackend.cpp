#include "engine/loop/HeadlessBackend.h"

#include <cmath>
#include <string>

#include "engine/loop/Runtime.h"
#include "foundation/errors/Exceptions.h"

namespace Engine {

HeadlessBackend::HeadlessBackend(std::shared_ptr<Tarn::Shared::ManualClock> clock,
                                 double frameSeconds)
    : _clock(std::move(clock)), _frameSeconds(1.0 / 60.0) {
    SetFrameSeconds(frameSeconds);
}

void HeadlessBackend::SetFrameSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0)
        throw Tarn::Shared::ArgumentOutOfRangeException(
            "seconds", std::to_string(seconds), "The frame time must be a positive number.");
    _frameSeconds = seconds;
}

void HeadlessBackend::Stall(double seconds) {
    if (std::isfinite(seconds) && seconds > 0)
        _stall += seconds;
}

void HeadlessBackend::BeginFrame(Runtime& runtime) {
    if (!_focusReported) {
        // Start-up counts as gaining focus, as it does in a window, so what
        // restores saved state on focus runs in every kind of run.
        _focusReported = true;
        runtime.NotifyInitialFocus(true);
    }
    double step = _frameSeconds + _stall;
    _stall = 0;
    _now += step;
    if (_clock) {
        // Whole microseconds, without letting the rounding drift from _now.
        auto target = static_cast<long long>(std::llround(_now * 1e6));
        _clock->Advance(std::chrono::microseconds(target - _clockMicros));
        _clockMicros = target;
    }
}

}  // namespace Engine
