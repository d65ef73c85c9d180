#pragma once

#include <functional>
#include <utility>

#include "engine/tweens/TweenCore.h"
#include "engine/tweens/TweenValue.h"

namespace Engine::Detail {

// A tween of one value from a start (read when the tween starts, after its
// delay, unless given) to an end value.
template <class T>
class Tweener final : public TweenCore {
public:
    Tweener(std::function<T()> getter, std::function<void(T)> setter, T end, float duration)
        : TweenCore(false), _getter(std::move(getter)), _setter(std::move(setter)), _end(end) {
        Duration = duration;
    }
    void SetFrom(T from) {
        _start = from;
        _hasFrom = true;
    }
    T StartValue() const { return _start; }
    T EndValue() const { return _end; }

protected:
    void Startup() override {
        if (!_hasFrom && _getter && !TargetGone())
            _start = _getter();
    }
    void Seek(float /*from*/, float to, bool fire, bool /*includeFrom*/) override {
        if (!_setter || TargetGone())
            return;
        float p;
        if (Duration <= 0)
            p = (fire || Completed) ? 1.0f : 0.0f;
        else
            p = Evaluate(EaseType, to / Duration);
        _setter(TweenLerp(_start, _end, p));
    }

private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end;
    bool _hasFrom = false;
};

}  // namespace Engine::Detail
