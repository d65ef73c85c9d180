#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRef.h"
#include "engine/ui/Widget.h"
#include "engine/vehicle/VehicleControls.h"

// The on-screen driving controls of the gameplay panel, bound to the vehicle
// controls the player's car reads.
namespace DrivingControls {

// While a pointer holds `button` down, `control` is held at 1; once every
// pointer on it is released, or the button leaves the screen, it is 0 again.
void BindHold(Engine::UI::Widget& button, Engine::DrivingButton control);
// The steering wheel: a press or drag steers by the pointer's horizontal
// offset from the wheel's centre (half the wheel's width is full lock) and
// turns `wheel` to match; letting go, or the wheel leaving the screen,
// centres it.
void BindSteeringWheel(Engine::UI::Widget& area, Engine::UI::Widget& wheel);
// The joystick: the pointer's offset from the pad's centre, up to half the
// pad's width, is the stick (x steers, up drives, down brakes); `knob`
// follows the pointer and springs back on release.
void BindJoystick(Engine::UI::Widget& area, Engine::UI::Widget& knob);

// How far the steering wheel turns at full lock, degrees.
inline constexpr float WheelLockDegrees = 120.0f;

}  // namespace DrivingControls

// Shows the controls of the touch scheme in use and follows changes of it
// (the settings panel changes it while the level runs): the arrows in the
// buttons scheme, the wheel and the joystick in theirs, the handbrake in
// every scheme but tilt. The pedals stay in every scheme.
class DrivingControlsView : public Engine::Component {
public:
    Engine::UI::UiRef<Engine::UI::Widget> Arrows, Wheel, Joystick, Handbrake;

    void Start() override { Update(); }
    void Update() override;
};
