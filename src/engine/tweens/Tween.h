#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tweens/Ease.h"
#include "engine/tweens/LoopType.h"
#include "engine/tweens/TweenCore.h"

namespace Engine {

// What a tween animates: it is killed (without OnComplete) as soon as Alive
// reports false, so a tween never writes into a destroyed object. Id groups
// the tweens of one target for TweenManager::Kill; 0 means no target.
struct TweenTarget {
    std::uint64_t Id = 0;
    std::function<bool()> Alive;
};

// A handle to a tween or sequence, safe to keep: once the tween has completed
// or been killed the handle is inactive and its operations do nothing.
// Settings (ease, loops, delay, ...) take effect only before the tween
// starts, which is at the first tween pass after its creation.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::weak_ptr<Detail::TweenCore> core) : _core(std::move(core)) {}

    // Still running (or waiting for its delay); false once completed or killed.
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds from the start of the delay, and the length of one loop.
    float Elapsed() const;
    float Duration() const;
    int CompletedLoops() const;

    Tween& SetEase(Ease ease);
    // loops: 1 plays once, -1 forever (0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // Driven by unscaled time (keeps running while the game time is stopped).
    Tween& SetUpdate(bool unscaledTime);
    Tween& SetTarget(TweenTarget target);

    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);

    void Pause();
    void Play();
    // Stops it where it is; with complete, first jumps to the end (firing
    // OnComplete).
    void Kill(bool complete = false);
    // Jumps to the end and fires OnComplete (a tween looping forever ends
    // at the end of its current loop).
    void Complete();

    std::shared_ptr<Detail::TweenCore> Core() const { return _core.lock(); }

protected:
    // The core while its settings may still change (not started, not over).
    Detail::TweenCore* Editable() const;
    std::weak_ptr<Detail::TweenCore> _core;
};

}  // namespace Engine
