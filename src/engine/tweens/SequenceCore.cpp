/*
 * Plays the steps of a sequence against one local time. Placing collects steps and grows Duration;
 * when the playhead first passes the delay, Startup sorts them by start time, and from then on the
 * base class calls Seek for each stretch of a loop. Seek renders silently, plays back or plays
 * forward, giving each nested tween the time relative to its own start.
 */
#include "engine/tweens/SequenceCore.h"

#include <algorithm>
#include <exception>
#include <string>

#include "foundation/errors/Guarded.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine::Detail {

bool SequenceCore::Place(const std::shared_ptr<TweenCore>& tween, float at) {
    if (!tween || tween.get() == this || tween->Started || tween->Nested || tween->Killed ||
        Started)
        return false;
    // An endless tween has an infinite TotalDuration, which ExtendTo would pass on to the whole
    // sequence, so the loop count is cut before measuring.
    if (tween->Loops < 0) {
        Tarn::Shared::PlatformLog::Warning(
            "A tween that loops forever cannot be part of a sequence; it plays one loop");
        tween->Loops = 1;
    }
    tween->Nested = true;
    _steps.push_back({at, tween, nullptr, _steps.size()});
    _lastStart = at;
    ExtendTo(at + tween->TotalDuration());
    return true;
}

void SequenceCore::PlaceCallback(std::function<void()> callback, float at) {
    _steps.push_back({at, nullptr, std::move(callback), _steps.size()});
    _lastStart = at;
    ExtendTo(at);
}

void SequenceCore::ExtendTo(float end) {
    Duration = std::max(Duration, end);
}

void SequenceCore::ShiftAll(float seconds) {
    for (auto& s : _steps)
        s.At += seconds;
    _lastStart += seconds;
    Duration += seconds;
}

void SequenceCore::Startup() {
    if (!_sorted) {
        // A stable sort keeps steps with equal start times in the order they were placed.
        std::stable_sort(_steps.begin(), _steps.end(),
                         [](const Step& a, const Step& b) { return a.At < b.At; });
        _sorted = true;
    }
}

float SequenceCore::Local(float t) const {
    if (EaseType == Ease::Linear || Duration <= 0)
        return t;
    return Evaluate(EaseType, t / Duration) * Duration;
}

void SequenceCore::RewindAll() {
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
        if (it->Tween && it->Tween->Started)
            it->Tween->RenderAt(0);
    }
}

void SequenceCore::RenderLocal(float t) {
    // Later steps are rewound first, latest to earliest, and the begun ones are then rendered in
    // ascending order. When several steps write the same value, the latest one begun by t has the
    // last word.
    for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
        if (it->Tween && it->Tween->Started && it->At > t)
            it->Tween->RenderAt(0);
    }
    for (auto& s : _steps) {
        if (s.Tween && s.Tween->Started && s.At <= t)
            s.Tween->RenderAt(t - s.At);
    }
}

void SequenceCore::Seek(float from, float to, bool fire, bool includeFrom) {
    from = Local(from);
    to = Local(to);
    if (!fire && from == to) {
        RenderLocal(to);
        return;
    }
    if (to < from) {
        // Playing back (a yoyo loop): latest steps first, no callbacks.
        for (auto it = _steps.rbegin(); it != _steps.rend(); ++it) {
            if (it->Tween && it->Tween->Started && it->At <= from)
                it->Tween->RenderAt(std::max(to - it->At, 0.0f));
        }
        return;
    }
    // AdvanceTo ignores completed tweens, so a new loop first renders them at 0, which clears
    // Completed on those with a length.
    if (includeFrom && from <= 0)
        RewindAll();
    // Index loop: a callback may add nothing here (the sequence is frozen),
    // but it may kill the sequence.
    for (std::size_t i = 0; i < _steps.size() && !Killed; ++i) {
        Step& s = _steps[i];
        if (s.At > to)
            break;
        // Callbacks fire in the range after from up to and including to. One at 1 s fires in the
        // move 0 to 1, not again in 1 to 2.
        if (s.Tween) {
            s.Tween->AdvanceTo(to - s.At);
        } else if (fire && s.Callback && (s.At > from || (includeFrom && s.At >= from))) {
            Tarn::Shared::Guarded("Exception in sequence callback", s.Callback);
        }
    }
}

}  // namespace Engine::Detail
