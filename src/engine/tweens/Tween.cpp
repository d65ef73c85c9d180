/*
 * Turns calls on a handle into changes to a weakly held core; when the core is gone, queries
 * return defaults and changes do nothing. Settings pass through Editable, which gives out the core
 * only before it starts, while the target and callbacks can be replaced until the tween is over.
 * The Sequence methods narrow this to a SequenceCore, work out a start time from its End or
 * LastStart and place the step there.
 */
#include "engine/tweens/Tween.h"

#include <cmath>

#include "engine/tweens/Sequence.h"
#include "foundation/logging/PlatformLog.h"

namespace Engine {
namespace {

bool Over(const Detail::TweenCore& c) {
    return c.Killed || c.Completed;
}

float NonNegative(float seconds) {
    // NaN fails isfinite just as the infinities do, so a bad argument becomes 0 before it reaches
    // a delay or a start time.
    return std::isfinite(seconds) && seconds > 0 ? seconds : 0.0f;
}

}  // namespace

bool Tween::IsActive() const {
    auto c = _core.lock();
    return c && !Over(*c);
}

bool Tween::IsPlaying() const {
    auto c = _core.lock();
    return c && !Over(*c) && !c->Paused;
}

bool Tween::IsComplete() const {
    auto c = _core.lock();
    // The manager drops a finished top-level tween at the end of its pass. Once nothing else owns
    // the core, lock fails and this turns false again.
    return c && c->Completed;
}

float Tween::Elapsed() const {
    auto c = _core.lock();
    return c ? c->Position : 0.0f;
}

float Tween::Duration() const {
    auto c = _core.lock();
    return c ? c->Duration : 0.0f;
}

int Tween::CompletedLoops() const {
    auto c = _core.lock();
    return c ? c->StepsCompleted : 0;
}

Detail::TweenCore* Tween::Editable() const {
    auto c = _core.lock();
    if (!c || Over(*c) || c->Started)
        return nullptr;
    return c.get();  // kept alive by its owner for the caller's statement
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* c = Editable())
        c->EaseType = ease;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* c = Editable()) {
        // A nested tween stays editable until its sequence starts it, so the limit that Place
        // applies has to be kept here as well.
        if (loops < 0 && c->Nested) {
            Tarn::Shared::PlatformLog::Warning(
                "A tween inside a sequence cannot loop forever; it plays one loop");
            loops = 1;
        }
        // Any negative count is stored as -1; 0 is stored as it is and LoopCount reads it as 1.
        c->Loops = loops < 0 ? -1 : loops;
        c->Loop = type;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (auto* c = Editable())
        c->Delay = NonNegative(seconds);
    return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* c = Editable())
        c->Unscaled = unscaledTime;
    return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
    if (auto c = _core.lock(); c && !Over(*c)) {
        // Both parts are replaced together, so a default TweenTarget detaches the tween: Kill by
        // id no longer finds it and TargetGone stays false.
        c->TargetId = target.Id;
        c->TargetAlive = std::move(target.Alive);
    }
    return *this;
}

// Each hook holds one callback: setting it again replaces the earlier one, and an empty function
// switches it off.
#define CURBSIDE_TWEEN_CALLBACK(Name, Field)             \
    Tween& Tween::Name(std::function<void()> callback) { \
        if (auto c = _core.lock(); c && !Over(*c))       \
            c->Field = std::move(callback);              \
        return *this;                                    \
    }
CURBSIDE_TWEEN_CALLBACK(OnStart, OnStartFn)
CURBSIDE_TWEEN_CALLBACK(OnUpdate, OnUpdateFn)
CURBSIDE_TWEEN_CALLBACK(OnStepComplete, OnStepCompleteFn)
CURBSIDE_TWEEN_CALLBACK(OnComplete, OnCompleteFn)
CURBSIDE_TWEEN_CALLBACK(OnKill, OnKillFn)
#undef CURBSIDE_TWEEN_CALLBACK

void Tween::Pause() {
    // AdvanceTo does not look at Paused; the manager skips paused tweens instead. A nested tween
    // is therefore still advanced by its sequence.
    if (auto c = _core.lock())
        c->Paused = true;
}

void Tween::Play() {
    if (auto c = _core.lock())
        c->Paused = false;
}

void Tween::Kill(bool complete) {
    // The locked pointer keeps the core alive while the callbacks below run, even if one of them
    // makes its owner let go.
    auto c = _core.lock();
    if (!c || c->Killed)
        return;
    if (complete)
        c->CompleteNow(true);
    c->KillNow();
}

void Tween::Complete() {
    // Completing does not set Killed, so OnKill does not fire by itself here.
    if (auto c = _core.lock())
        c->CompleteNow(true);
}

// Sequence.

Detail::SequenceCore* Sequence::Editable() const {
    // A Sequence can be built around any core, so IsSequence is checked before the static_cast.
    auto* c = Tween::Editable();
    return c && c->IsSequence() ? static_cast<Detail::SequenceCore*>(c) : nullptr;
}

namespace {

bool PlaceOrReport(Detail::SequenceCore* seq, const Tween& tween, float at) {
    if (!seq) {
        Tarn::Shared::PlatformLog::Error(
            "A step can only be added to a sequence that has not started and is still active");
        return false;
    }
    if (!seq->Place(tween.Core(), at)) {
        Tarn::Shared::PlatformLog::Error(
            "A tween that has started, is inactive or is already in a sequence cannot be added "
            "to a sequence");
        return false;
    }
    return true;
}

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
    auto* seq = Editable();
    PlaceOrReport(seq, tween, seq ? seq->End() : 0);
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    auto* seq = Editable();
    // After appending tweens of 2 s and 1 s, LastStart is 2, so the joined tween also starts at 2.
    // An interval appended in between does not change LastStart.
    PlaceOrReport(seq, tween, seq ? seq->LastStart() : 0);
    return *this;
}

Sequence& Sequence::Insert(float at, const Tween& tween) {
    PlaceOrReport(Editable(), tween, NonNegative(at));
    return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
    auto* seq = Editable();
    auto core = tween.Core();
    if (seq && core && !core->Started && !core->Nested && !core->Killed) {
        // The shift comes before the placing, or the new step would move too. With steps at 0 and
        // 2, prepending 1.5 s moves them to 1.5 and 3.5 and puts the new one at 0.
        seq->ShiftAll(core->TotalDuration());
        PlaceOrReport(seq, tween, 0);
    } else {
        PlaceOrReport(seq, tween, 0);
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // An interval is not stored as a step; it only moves the end, where the next Append begins.
    if (auto* seq = Editable())
        seq->ExtendTo(seq->End() + NonNegative(seconds));
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    if (auto* seq = Editable())
        seq->ShiftAll(NonNegative(seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // A callback has no length, so a tween appended next starts at the same time, after it in step
    // order.
    if (auto* seq = Editable())
        seq->PlaceCallback(std::move(callback), seq->End());
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    if (auto* seq = Editable())
        seq->PlaceCallback(std::move(callback), NonNegative(at));
    return *this;
}

}  // namespace Engine
