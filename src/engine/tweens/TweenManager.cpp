/*
 * Owns the top-level tweens and advances them once per Update. Add puts new cores in _tweens, or
 * in _added while a pass is running, so callbacks can create tweens without disturbing the list
 * being walked. The pass ends by erasing finished entries and taking over _added. Kill and KillAll
 * work on snapshots and, during a pass, only mark tweens, leaving the removal to Update.
 */
#include "engine/tweens/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/tweens/SequenceCore.h"

namespace Engine {

// A length of 0 is valid: AdvanceTo then applies the end state at once.
float TweenManager::SafeDuration(float duration) {
    return std::isfinite(duration) && duration > 0 ? duration : 0.0f;
}

Tween TweenManager::Add(std::shared_ptr<Detail::TweenCore> core, TweenTarget target) {
    core->TargetId = target.Id;
    core->TargetAlive = std::move(target.Alive);
    // The handle is made before the push, because the move leaves core empty.
    Tween handle{core};
    (_updating ? _added : _tweens).push_back(std::move(core));
    return handle;
}

Sequence TweenManager::CreateSequence(TweenTarget target) {
    auto core = std::make_shared<Detail::SequenceCore>();
    Tween t = Add(core, std::move(target));
    return Sequence{t.Core()};
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    if (_updating)
        return;  // a callback asked for a nested pass: ignore it
    _updating = true;
    // Bad or negative deltas become 0, so time does not run backward. AdvanceTo is still called,
    // so a new tween without delay starts even then.
    float scaled = std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0.0f;
    float unscaled =
        std::isfinite(unscaledDeltaTime) && unscaledDeltaTime > 0 ? unscaledDeltaTime : 0.0f;
    // Index loop: _tweens does not change during the pass (new tweens go to
    // _added), but callbacks may kill any tween.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        auto& t = _tweens[i];
        if (t->Nested || t->Killed || t->Completed || t->Paused)
            continue;
        if (t->TargetGone()) {
            t->KillNow();
            continue;
        }
        t->AdvanceTo(t->Position + (t->Unscaled ? unscaled : scaled));
    }
    // Nested tweens can go because their sequence's step holds its own reference. Completed ones
    // are dropped without KillNow, so OnKill does not fire for them.
    std::erase_if(_tweens, [](const std::shared_ptr<Detail::TweenCore>& t) {
        return t->Nested || t->Killed || t->Completed;
    });
    // Tweens created during this pass get their first advance in the next one.
    for (auto& t : _added)
        _tweens.push_back(std::move(t));
    _added.clear();
    _updating = false;
}

int TweenManager::Kill(std::uint64_t targetId, bool complete) {
    if (targetId == 0)
        return 0;
    int killed = 0;
    auto killIn = [&](std::vector<std::shared_ptr<Detail::TweenCore>>& list) {
        // Copy: completing fires callbacks that may add tweens.
        auto snapshot = list;
        for (auto& t : snapshot) {
            // A nested tween is not matched by its own target; it stops with its sequence.
            if (t->Nested || t->Killed || t->TargetId != targetId)
                continue;
            // Completing writes the end values, so it is skipped when the target is gone.
            if (complete && !t->Completed && !t->TargetGone())
                t->CompleteNow(true);
            t->KillNow();
            ++killed;
        }
    };
    killIn(_tweens);
    killIn(_added);
    // Erasing during a pass would shift the entries under the index loop in Update.
    if (!_updating) {
        std::erase_if(_tweens, [](const auto& t) { return t->Killed || t->Completed; });
        std::erase_if(_added, [](const auto& t) { return t->Killed || t->Completed; });
    }
    return killed;
}

void TweenManager::KillAll(bool complete) {
    auto snapshot = _tweens;
    snapshot.insert(snapshot.end(), _added.begin(), _added.end());
    for (auto& t : snapshot) {
        if (t->Nested || t->Killed)
            continue;
        if (complete && !t->Completed && !t->TargetGone())
            t->CompleteNow(true);
        t->KillNow();
    }
    if (!_updating) {
        _tweens.clear();
        _added.clear();
    }
}

std::size_t TweenManager::ActiveCount() const {
    // Paused and delayed tweens count as active, and so do those still waiting in _added.
    auto live = [](const auto& t) { return !t->Nested && !t->Killed && !t->Completed; };
    return static_cast<std::size_t>(std::count_if(_tweens.begin(), _tweens.end(), live) +
                                    std::count_if(_added.begin(), _added.end(), live));
}

bool TweenManager::IsTweening(std::uint64_t targetId) const {
    if (targetId == 0)
        return false;
    auto match = [&](const auto& t) {
        // Unlike ActiveCount, this leaves out paused tweens.
        return !t->Nested && !t->Killed && !t->Completed && !t->Paused && t->TargetId == targetId;
    };
    return std::any_of(_tweens.begin(), _tweens.end(), match) ||
           std::any_of(_added.begin(), _added.end(), match);
}

}  // namespace Engine
