#pragma once

#include "engine/app/Event.h"
#include "engine/math/Color.h"
#include "engine/ui/Widget.h"

namespace Engine::UI {

enum class SliderDirection : std::uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar with a value between MinValue and MaxValue. Pressing it sets the
// value from the pointer's place along the bar and dragging follows the
// pointer. With SnapBackOnRelease the value returns to RestValue when the
// pointer is released (an accelerator pedal). OnValueChanged is raised
// whenever the value actually changes, from input or from SetValue.
class Slider final : public Widget {
public:
    explicit Slider(std::string name = "Slider") : Widget(std::move(name)) {
        SetRaycastTarget(true);
    }
    WidgetKind Kind() const override { return WidgetKind::Slider; }
    bool HandlesPointer() const override { return true; }

    float Value() const { return _value; }
    // Clamped to the range (rounded with WholeNumbers); NaN is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    // Sets both ends (swapped when given backwards) and re-clamps the value.
    void SetRange(float minValue, float maxValue);
    // 0 at MinValue, 1 at MaxValue.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection d) { _direction = d; }

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool on) { _interactable = on; }
    bool SnapBackOnRelease() const { return _snapBack; }
    void SetSnapBackOnRelease(bool on) { _snapBack = on; }
    float RestValue() const { return _restValue; }
    void SetRestValue(float value) { _restValue = value; }

    Event<float> OnValueChanged;

    // Look, for the renderer.
    Color BackgroundColor{0.3f, 0.3f, 0.3f, 1};
    Color FillColor{1, 1, 1, 1};
    Color HandleColor{1, 1, 1, 1};
    std::string BackgroundSprite, FillSprite, HandleSprite;
    // Side of the square handle as a fraction of the bar's thickness; 0 hides it.
    float HandleSize = 1.2f;

protected:
    bool SelfInteractable() const override { return _interactable; }
    void PointerDown(const PointerEventData& e) override;
    void Drag(const PointerEventData& e) override;
    void PointerUp(const PointerEventData& e) override;
    void Deactivated() override;

private:
    float Clamp(float v) const;
    void FollowPointer(const PointerEventData& e);
    void Set(float value, bool notify);
    float _value = 0, _min = 0, _max = 1;
    float _restValue = 0;
    bool _wholeNumbers = false;
    bool _interactable = true;
    bool _snapBack = false;
    SliderDirection _direction = SliderDirection::LeftToRight;
};

}  // namespace Engine::UI
