#pragma once

#include <memory>

#include "engine/loop/IPlatformBackend.h"
#include "foundation/time/Clock.h"

namespace Engine {

// No window, a fixed frame time and a manual clock: every frame advances the
// monotonic time and the manual wall clock (when given) by FrameSeconds, so a
// run is deterministic and goes as fast as the CPU allows. The first frame
// reports the start-up focus, as a window does.
class HeadlessBackend final : public IPlatformBackend {
public:
    explicit HeadlessBackend(std::shared_ptr<Tarn::Shared::ManualClock> clock = nullptr,
                             double frameSeconds = 1.0 / 60.0);

    void BeginFrame(Runtime& runtime) override;
    double NowSeconds() const override { return _now; }
    bool IsHeadless() const override { return true; }

    double FrameSeconds() const { return _frameSeconds; }
    // Positive and finite (ArgumentOutOfRangeException otherwise).
    void SetFrameSeconds(double seconds);
    // Makes the next frame longer by `seconds` (a stall, or time spent away).
    void Stall(double seconds);
    const std::shared_ptr<Tarn::Shared::ManualClock>& Clock() const { return _clock; }

private:
    std::shared_ptr<Tarn::Shared::ManualClock> _clock;
    double _frameSeconds;
    double _now = 0;
    double _stall = 0;
    long long _clockMicros = 0;  // how far the manual clock has been moved
    bool _focusReported = false;
};

}  // namespace Engine
