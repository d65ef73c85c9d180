#pragma once

#include <cstdint>

#include "engine/app/Event.h"
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRef.h"

class EnergyManager;

// A display of the shared energy: a bar with the current and maximum value,
// a floating "+1" / "-2" label and colour blinks. It reads the manager and
// reacts to its notices while enabled; it never changes the energy.
class EnergyView : public Engine::Component {
public:
    static constexpr float BLINK_DURATION = 0.2f;
    // How long the bar takes to slide down after energy was spent.
    static constexpr float SpendSlideSeconds = 2.5f;
    // How long the floating label holds and then fades.
    static constexpr float LabelSeconds = 2.0f;

    // Set up with the screen (any may be left empty).
    Engine::UI::UiRef<Engine::UI::Slider> _slider;
    Engine::UI::UiRef<Engine::UI::Text> _currentEnergyText;
    Engine::UI::UiRef<Engine::UI::Text> _maxEnergyText;
    Engine::UI::UiRef<Engine::UI::Text> _ReceiveEnergyText;
    Engine::UI::UiRef<Engine::UI::Image> _sliderBackgroundImage;
    Engine::UI::UiRef<Engine::UI::Image> _sliderFillImage;

    Engine::Color originalColorBG{1.0f, 0.92156863f, 0.6745098f, 0.43137255f};
    Engine::Color orinignalColorFill{0.9607843f, 0.84705883f, 0.18431373f, 1.0f};

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void SetMaxEnergy(std::int32_t MaxEnergy);
    void UpdateReceiveEnergy(std::int32_t currentEnergy);
    void ReceiveEnergyAnimation();
    void FlashRed();
    void SpendEnergy();

    std::int32_t MaxEnergy() const { return _maxEnergy; }

private:
    void Blink(Engine::Color color, int times);
    void FloatLabel(const char* text, Engine::Color color);

    std::int32_t _maxEnergy = 0;
    // The manager this view listens to, and its listeners (removed on hide).
    EnergyManager* _listening = nullptr;
    Engine::ListenerId _increased, _notEnough, _spending;
};
