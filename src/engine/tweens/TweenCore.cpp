#include "engine/tweens/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "foundation/errors/Guarded.h"

namespace Engine::Detail {
namespace {

// Callbacks are game code: one that throws is logged and the tweens go on.
void Fire(const std::function<void()>& callback, const char* which) {
    if (!callback)
        return;
    Tarn::Shared::Guarded([which] { return std::string("Exception in tween ") + which; },
                          callback);
}

// More loops than this in one step are skipped over (a tiny looping tween
// after a long stall) instead of being played one by one.
constexpr int kMaxLoopsPerStep = 1000;

}  // namespace

void TweenCore::SeekLoop(int loop, float from, float to, bool fire, bool includeFrom) {
    bool forward = Loop == LoopType::Restart || loop % 2 == 0;
    if (forward)
        Seek(from, to, fire, includeFrom);
    else
        Seek(Duration - from, Duration - to, fire, includeFrom);
}

void TweenCore::AdvanceTo(float position) {
    if (Killed || Completed)
        return;
    float total = TotalDuration();
    position = std::min(position, total);
    if (position < Position) {
        RenderAt(position);
        return;
    }
    float old = Position;
    Position = position;
    if (position < Delay)
        return;

    bool fresh = !Started;
    if (fresh) {
        Started = true;
        Startup();
        Fire(OnStartFn, "OnStart");
        if (Killed)
            return;
    }

    bool ends = position >= total;
    if (Duration <= 0) {
        // Nothing to animate: the end state at once.
        Seek(0, 0, true, fresh);
        if (Killed)
            return;
        Fire(OnUpdateFn, "OnUpdate");
        if (ends && !Killed) {
            StepsCompleted = LoopCount() < 0 ? 1 : LoopCount();
            Completed = true;
            Fire(OnStepCompleteFn, "OnStepComplete");
            Fire(OnCompleteFn, "OnComplete");
        }
        return;
    }

    float aOld = fresh ? 0.0f : std::max(old - Delay, 0.0f);
    float aNew = position - Delay;
    int loopOld = static_cast<int>(std::floor(aOld / Duration));
    int loopNew = static_cast<int>(std::floor(aNew / Duration));
    float localNew = aNew - static_cast<float>(loopNew) * Duration;
    if (ends) {
        loopNew = LoopCount() - 1;
        localNew = Duration;
    }
    // A playhead exactly at a loop boundary belongs to the loop it finished.
    if (loopOld > loopNew)
        loopOld = loopNew;
    float localOld = aOld - static_cast<float>(loopOld) * Duration;
    localOld = std::clamp(localOld, 0.0f, Duration);

    bool includeFrom = fresh;
    if (loopNew - loopOld > kMaxLoopsPerStep) {
        int skip = loopNew - loopOld - 1;
        StepsCompleted += skip;
        loopOld = loopNew - 1;
        localOld = 0;
        includeFrom = true;
    }
    for (int k = loopOld; k < loopNew; ++k) {
        bool first = k == loopOld;
        // A restart loop begins again from local time 0 (a sequence rewinds
        // its steps there); a yoyo loop plays back from where the last ended.
        SeekLoop(k, first ? localOld : 0.0f, Duration, true, first ? includeFrom : true);
        if (Killed)
            return;
        ++StepsCompleted;
        Fire(OnStepCompleteFn, "OnStepComplete");
        if (Killed)
            return;
    }
    bool sameLoop = loopNew == loopOld;
    SeekLoop(loopNew, sameLoop ? localOld : 0.0f, localNew, true, sameLoop ? includeFrom : true);
    Position = position;
    if (Killed)
        return;
    Fire(OnUpdateFn, "OnUpdate");
    if (ends && !Killed) {
        StepsCompleted = LoopCount();
        Completed = true;
        Fire(OnStepCompleteFn, "OnStepComplete");
        Fire(OnCompleteFn, "OnComplete");
    }
}

void TweenCore::RenderAt(float position) {
    float total = TotalDuration();
    position = std::clamp(position, 0.0f, total);
    Position = position;
    Completed = Started && position >= total;
    if (!Started)
        return;  // never reached: nothing to put back
    if (Duration <= 0) {
        StepsCompleted = Completed ? LoopCount() : 0;
        Seek(0, 0, false, false);
        return;
    }
    float a = std::max(position - Delay, 0.0f);
    int loop = static_cast<int>(std::floor(a / Duration));
    float local = a - static_cast<float>(loop) * Duration;
    if (Completed) {
        loop = LoopCount() - 1;
        local = Duration;
    }
    StepsCompleted = Completed ? LoopCount() : loop;
    SeekLoop(loop, local, local, false, false);
}

void TweenCore::CompleteNow(bool withCallbacks) {
    if (Killed || Completed)
        return;
    if (Loops < 0) {
        // A tween that loops forever has no end: it stops where a loop ends.
        float a = std::max(Position - Delay, 0.0f);
        float next = Delay + (std::floor(a / std::max(Duration, 1e-6f)) + 1) * Duration;
        if (withCallbacks)
            AdvanceTo(next);
        else
            RenderAt(next);
        Completed = true;
        if (withCallbacks)
            Fire(OnCompleteFn, "OnComplete");
        return;
    }
    if (withCallbacks) {
        AdvanceTo(TotalDuration());
    } else {
        if (!Started) {
            Started = true;
            Startup();
        }
        RenderAt(TotalDuration());
        Completed = true;
    }
}

void TweenCore::KillNow() {
    if (Killed)
        return;
    Killed = true;
    Fire(OnKillFn, "OnKill");
}

}  // namespace Engine::Detail
