#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tweens/TweenCore.h"

namespace Engine::Detail {

// A timeline of tweens, intervals and callbacks. Steps keep the order in
// which they were placed; they are played in order of their start time.
class SequenceCore final : public TweenCore {
public:
    SequenceCore() : TweenCore(true) { EaseType = Ease::Linear; }

    // Places a tween at `at` seconds; false (nothing changes) when the tween
    // cannot be nested (already started, nested or killed, or this sequence).
    bool Place(const std::shared_ptr<TweenCore>& tween, float at);
    void PlaceCallback(std::function<void()> callback, float at);
    // The start time of the step placed last (where Join puts its tween).
    float LastStart() const { return _lastStart; }
    // The end of the timeline so far (where Append puts the next step).
    float End() const { return Duration; }
    void ExtendTo(float end);
    // Moves every step later by `seconds` (Prepend).
    void ShiftAll(float seconds);
    bool Frozen() const { return Started; }

protected:
    void Startup() override;
    void Seek(float from, float to, bool fire, bool includeFrom) override;

private:
    struct Step {
        float At = 0;
        std::shared_ptr<TweenCore> Tween;  // or a callback
        std::function<void()> Callback;
        std::size_t Order = 0;
    };
    float Local(float t) const;
    void RenderLocal(float t);
    void RewindAll();
    std::vector<Step> _steps;
    float _lastStart = 0;
    bool _sorted = false;
};

}  // namespace Engine::Detail
