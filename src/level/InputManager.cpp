/*
 * Feeds an on-screen slider to the vehicle controls as an on-or-off throttle. Waking registers a
 * callback that calls GetRace on the current Instance, and destruction removes it; releasing the
 * slider and resetting both set it to zero.
 */
#include "level/InputManager.h"

#include "engine/vehicle/VehicleControls.h"

void InputManager::Awake() {
    Instance = *this;
    // The player's car reads the accelerator as its touch throttle.
    Engine::VehicleControls::Instance().ThrottleSource = [] {
        // Looked up at each read instead of capturing this, so a destroyed manager is not called.
        InputManager* input = Instance.Get();
        return input ? input->GetRace() : 0.0f;
    };
}

void InputManager::OnDestroy() {
    // A manager replaced by a newer one must leave the newer one's registration in place.
    if (Instance.Get() != this)
        return;
    Instance = {};
    Engine::VehicleControls::Instance().ThrottleSource = nullptr;
}

float InputManager::GetRace() {
    Engine::UI::Slider* slider = RaceSlider.Get();
    const float value = slider ? slider->Value() : 0.0f;
    if (Engine::UI::Image* image = SliderImage.Get())
        image->SetFillAmount(value);
    return value > DeadZone ? Throttle : 0.0f;
}

void InputManager::OnMoueUP() {
    SetSlider(0);
}

void InputManager::OnCarStart() {
    if (Engine::UI::Widget* button = CarStartButton.Get())
        button->SetActive(false);
}

void InputManager::Reset() {
    SetSlider(0);
}

void InputManager::SetSlider(float value) {
    if (Engine::UI::Slider* slider = RaceSlider.Get())
        slider->SetValue(value);
}
