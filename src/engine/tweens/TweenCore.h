#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "engine/tweens/Ease.h"
#include "engine/tweens/LoopType.h"

namespace Engine::Detail {

// The timeline of one tween or sequence: a delay, then loops of Duration
// seconds. Position is the playhead in seconds from the start of the delay.
// Tweens are owned by the TweenManager (top level) or by their sequence;
// handles (Tween, Sequence) keep weak references.
class TweenCore : public std::enable_shared_from_this<TweenCore> {
public:
    virtual ~TweenCore() = default;

    // Settings (fixed once the tween has started).
    float Duration = 0;
    float Delay = 0;
    int Loops = 1;  // -1: forever
    LoopType Loop = LoopType::Restart;
    Ease EaseType = DefaultEase;
    bool Unscaled = false;
    // The target: the tween is killed once it reports false. Id 0 = none.
    std::function<bool()> TargetAlive;
    std::uint64_t TargetId = 0;

    std::function<void()> OnStartFn, OnUpdateFn, OnStepCompleteFn, OnCompleteFn, OnKillFn;

    // State.
    bool Started = false;
    bool Completed = false;
    bool Killed = false;
    bool Paused = false;
    bool Nested = false;  // owned by a sequence
    float Position = 0;
    int StepsCompleted = 0;

    bool IsSequence() const { return _isSequence; }
    int LoopCount() const { return Loops < 0 ? -1 : (Loops == 0 ? 1 : Loops); }
    float TotalDuration() const {
        return Loops < 0 ? std::numeric_limits<float>::infinity()
                         : Delay + Duration * static_cast<float>(LoopCount());
    }
    bool TargetGone() const { return TargetAlive && !TargetAlive(); }

    // Moves the playhead forward to `position` (clamped to the end), applying
    // values and firing callbacks on the way.
    void AdvanceTo(float position);
    // Puts the playhead at `position` in either direction, applying values
    // without callbacks (a sequence rewinding or playing back a yoyo loop).
    void RenderAt(float position);
    // Ends at once: applies the end state (firing the remaining callbacks when
    // `withCallbacks`) and marks it complete.
    void CompleteNow(bool withCallbacks);
    void KillNow();

protected:
    explicit TweenCore(bool isSequence) : _isSequence(isSequence) {}

    // Captures start values (first time the playhead passes the delay).
    virtual void Startup() {}
    // Moves within one loop from local time `from` to `to` (either may be
    // larger), applying values; fires callbacks when `fire` and moving
    // forward; `includeFrom` counts a callback exactly at `from` (the start
    // of a loop).
    virtual void Seek(float from, float to, bool fire, bool includeFrom) = 0;

private:
    void SeekLoop(int loop, float from, float to, bool fire, bool includeFrom);
    bool _isSequence;
};

}  // namespace Engine::Detail
