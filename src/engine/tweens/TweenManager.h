#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/tweens/Sequence.h"
#include "engine/tweens/Tween.h"
#include "engine/tweens/Tweener.h"

namespace Engine {

// Runs every tween and sequence. A new tween starts at the next Update (the
// tween pass after LateUpdate, in a running engine) and advances by that
// frame's game time (or unscaled time, see Tween::SetUpdate); with the time
// scale at 0 game-time tweens stand still. Completed and killed tweens are
// dropped; a tween whose target is gone is killed before it writes again.
//
// Callbacks may create and kill tweens freely: tweens made during an update
// start at the next one.
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // A tween of a value from its value when the tween starts to `end`.
    template <class T>
    Tween To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration,
             TweenTarget target = {}) {
        auto core = std::make_shared<Detail::Tweener<T>>(std::move(getter), std::move(setter), end,
                                                         SafeDuration(duration));
        return Add(std::move(core), std::move(target));
    }
    // A tween of a value from `from` to `end` (the start is not read).
    template <class T>
    Tween FromTo(std::function<void(T)> setter, T from, T end, float duration,
                 TweenTarget target = {}) {
        auto core = std::make_shared<Detail::Tweener<T>>(nullptr, std::move(setter), end,
                                                         SafeDuration(duration));
        core->SetFrom(from);
        return Add(std::move(core), std::move(target));
    }
    Sequence CreateSequence(TweenTarget target = {});

    // One pass: advances every running tween.
    void Update(float deltaTime, float unscaledDeltaTime);

    // Kills the tweens of a target (Id != 0); with complete they jump to
    // their end first. Returns how many were killed.
    int Kill(std::uint64_t targetId, bool complete = false);
    void KillAll(bool complete = false);
    // Number of top-level tweens and sequences that are running or waiting.
    std::size_t ActiveCount() const;
    bool IsTweening(std::uint64_t targetId) const;

private:
    static float SafeDuration(float duration);
    Tween Add(std::shared_ptr<Detail::TweenCore> core, TweenTarget target);
    std::vector<std::shared_ptr<Detail::TweenCore>> _tweens;
    std::vector<std::shared_ptr<Detail::TweenCore>> _added;
    bool _updating = false;
};

}  // namespace Engine
