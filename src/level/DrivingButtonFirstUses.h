#pragma once

#include <string_view>
#include <vector>

#include "engine/app/Event.h"
#include "engine/core/Component.h"
#include "engine/vehicle/VehicleControls.h"

// Reports the first use ever of each on-screen driving button. The player's
// car tests the buttons every frame; while this component is enabled (one
// lives in every game scene) it hears each test and reports "FirstTimeEver"
// for every button held past 0.1, in the order steer left ("ArrowLeft"),
// steer right ("ArrowRight"), throttle ("Accelerate"), brake ("Reverse"
// while the player's car drives backwards, else "Brake"). The catalogue
// sends each action once per install.
class DrivingButtonFirstUses : public Engine::Component {
public:
    // A button counts as used once it holds more than this.
    static constexpr float UsedAbove = 0.1f;

    void OnEnable() override;
    void OnDisable() override;

    // The actions the buttons' state stands for, in the order they are reported.
    static std::vector<std::string_view> Actions(const Engine::DrivingButtonInputs& buttons,
                                                 bool drivingBackwards);

private:
    void Report(const Engine::DrivingButtonInputs& buttons);

    Engine::ListenerId _listener;
};
