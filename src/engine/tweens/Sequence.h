#pragma once

#include <functional>
#include <memory>

#include "engine/tweens/SequenceCore.h"
#include "engine/tweens/Tween.h"

namespace Engine {

// A timeline of tweens, intervals and callbacks, itself a tween (delay,
// loops, ease — Linear unless set — and callbacks). Steps are placed before
// the sequence starts; a tween placed in a sequence is driven by it alone.
// Placing a tween that has started, is already in a sequence or is inactive
// is refused with an error line and changes nothing.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::weak_ptr<Detail::TweenCore> core) : Tween(std::move(core)) {}

    // After everything placed so far.
    Sequence& Append(const Tween& tween);
    // At the same time as the step placed last.
    Sequence& Join(const Tween& tween);
    // At `at` seconds from the start of the sequence.
    Sequence& Insert(float at, const Tween& tween);
    // Before everything placed so far (the rest moves later).
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);

private:
    Detail::SequenceCore* Editable() const;
};

}  // namespace Engine
