/*
 * Keeps a slider's value within its rules and turns pointer positions into values. Press and drag
 * both go through FollowPointer, which finds the fraction along the bar and passes it to
 * SetNormalizedValue. Value changes end in Set, which clamps, drops repeats and notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"

namespace Engine::UI {

float Slider::Clamp(float v) const {
    // std::clamp needs _min <= _max, which SetRange keeps by swapping.
    v = std::clamp(v, _min, _max);
    return _wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float value, bool notify) {
    // NaN would pass through the clamp and never equal _value, so each call would notify.
    if (std::isnan(value))
        return;
    float v = Clamp(value);
    if (v == _value)
        return;
    // Stored before the event, so a listener that reads Value() sees the new value.
    _value = v;
    if (notify)
        OnValueChanged.Invoke(_value);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetRange(float minValue, float maxValue) {
    if (std::isnan(minValue) || std::isnan(maxValue))
        return;
    if (minValue > maxValue)
        std::swap(minValue, maxValue);
    _min = minValue;
    _max = maxValue;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    return _max == _min ? 0.0f : (_value - _min) / (_max - _min);
}

void Slider::SetNormalizedValue(float t) {
    if (!std::isnan(t))
        Set(_min + (_max - _min) * std::clamp(t, 0.0f, 1.0f), true);
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    Set(_value, true);
}

void Slider::FollowPointer(const PointerEventData& e) {
    const Canvas* canvas = GetCanvas();
    auto inverse = CanvasMatrix().Inverse();
    // Without a canvas or an invertible matrix the pointer has no place on the bar, so the value
    // stays.
    if (!canvas || !inverse)
        return;
    Vector2 p = inverse->Apply(canvas->ScreenToCanvas(e.ScreenPosition));
    Engine::Rect r = LocalRect();
    float t = 0;
    switch (_direction) {
        case SliderDirection::LeftToRight:
            t = r.width > 0 ? (p.x - r.x) / r.width : 0;
            break;
        // With r.x 0, width 200 and p.x 50, t is (200 - 50) / 200 = 0.75. A bar without width
        // gives 0, the minimum.
        case SliderDirection::RightToLeft:
            t = r.width > 0 ? (r.XMax() - p.x) / r.width : 0;
            break;
        case SliderDirection::BottomToTop:  // canvas +Y is down
            t = r.height > 0 ? (r.YMax() - p.y) / r.height : 0;
            break;
        case SliderDirection::TopToBottom:
            t = r.height > 0 ? (p.y - r.y) / r.height : 0;
            break;
    }
    SetNormalizedValue(t);
}

void Slider::PointerDown(const PointerEventData& e) {
    FollowPointer(e);
}

void Slider::Drag(const PointerEventData& e) {
    FollowPointer(e);
}

void Slider::PointerUp(const PointerEventData&) {
    if (_snapBack && !IsPressed())
        SetValue(_restValue);
}

void Slider::Deactivated() {
    // Hidden while held: the press ends without a release notice.
    if (_snapBack)
        SetValue(_restValue);
}

}  // namespace Engine::UI
