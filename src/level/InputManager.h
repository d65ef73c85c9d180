#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"

// The on-screen accelerator of a game scene: a slider from 0 to 1 that snaps
// back to 0 when released, turned into an on-or-off throttle for the car. It
// is the throttle source of the vehicle controls while it exists.
class InputManager : public Engine::Component {
public:
    // The input manager created last.
    static inline Engine::Ref<InputManager> Instance;

    // Throttle given while the slider is pressed past its rest position.
    static constexpr float Throttle = 0.75f;
    // Slider values up to this count as released.
    static constexpr float DeadZone = 0.01f;

    // Set up with the scene.
    Engine::UI::UiRef<Engine::UI::Slider> RaceSlider;
    // Its fill amount mirrors the slider.
    Engine::UI::UiRef<Engine::UI::Image> SliderImage;
    // Hides itself when pressed.
    Engine::UI::UiRef<Engine::UI::Widget> CarStartButton;

    void Awake() override;
    void OnDestroy() override;

    // The car's throttle input, read every frame: 0.75 while the slider is
    // above 0.01, else 0. Also mirrors the slider into SliderImage.
    float GetRace();
    // The accelerator was released.
    void OnMoueUP();
    // The start button was pressed.
    void OnCarStart();
    void Reset();

private:
    void SetSlider(float value);
};
