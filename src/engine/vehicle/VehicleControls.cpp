/*
 * Merges keyboard, gamepad and touch state into one CarInputs. The setters limit each value to its
 * range and store it, and it stays until the next set or Reset, so a widget has to report its
 * release too. Read changes nothing: on each call it combines the stored state with the live
 * devices, taking the maximum for pedals and the larger magnitude for steering. TestButtons runs
 * apart from Read and only hands the button state to listeners.
 */
#include "engine/vehicle/VehicleControls.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace Engine {

namespace {

constexpr float kStickDeadZone = 0.15f;

// NaN and infinity both become 0; std::clamp alone would let a NaN through.
float Unit(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
float Signed(float v) {
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}
// The value of larger magnitude.
float Stronger(float a, float b) {
    // On a tie a is kept, so a keyboard steer of -1 beats a stick at +1.
    return std::fabs(b) > std::fabs(a) ? b : a;
}
float DeadZone(float v) {
    // The rest of the range is not rescaled: 0.14 gives 0, while 0.2 stays 0.2.
    return std::fabs(v) < kStickDeadZone ? 0.0f : v;
}

}  // namespace

VehicleControls& VehicleControls::Instance() {
    static VehicleControls instance;
    return instance;
}

bool VehicleControls::SetMode(int index) {
    // The cast below checks nothing, so these bounds must match the enumerators.
    if (index < 0 || index > 3)
        return false;
    _mode = static_cast<TouchControlMode>(index);
    return true;
}

void VehicleControls::SetButton(DrivingButton button, float value) {
    value = Unit(value);
    switch (button) {
        case DrivingButton::SteerLeft:
            _buttons.SteerLeft = value;
            break;
        case DrivingButton::SteerRight:
            _buttons.SteerRight = value;
            break;
        case DrivingButton::Throttle:
            _buttons.Throttle = value;
            break;
        case DrivingButton::Brake:
            _buttons.Brake = value;
            break;
        case DrivingButton::Handbrake:
            _buttons.Handbrake = value;
            break;
    }
}

void VehicleControls::SetSteeringWheel(float value) {
    _wheel = Signed(value);
}

void VehicleControls::SetJoystick(Vector2 value) {
    _joystick = {Signed(value.x), Signed(value.y)};
}

void VehicleControls::SetTilt(float value) {
    _tilt = Signed(value);
    // Even a tilt of 0 counts as a reading and stops Read from using the mouse.
    _hasTilt = true;
}

DrivingButtonInputs VehicleControls::TestButtons() {
    // Listeners get a copy, so a handler that calls SetButton alters neither the argument nor the
    // returned value.
    DrivingButtonInputs now = _buttons;
    _buttonsTested.Invoke(now);
    return now;
}

CarInputs VehicleControls::Read(const Input* input) const {
    CarInputs in;
    if (input != nullptr) {
        auto key = [input](KeyCode a, KeyCode b) { return input->GetKey(a) || input->GetKey(b); };
        if (key(KeyCode::W, KeyCode::UpArrow))
            in.Throttle = 1;
        if (key(KeyCode::S, KeyCode::DownArrow))
            in.Brake = 1;
        // Left and right held together cancel to 0.
        float steer = 0;
        if (key(KeyCode::A, KeyCode::LeftArrow))
            steer -= 1;
        if (key(KeyCode::D, KeyCode::RightArrow))
            steer += 1;
        in.Steer = steer;
        if (input->GetKey(KeyCode::Space))
            in.Handbrake = 1;
        if (input->GamepadConnected()) {
            in.Throttle = std::max(in.Throttle, Unit(input->GetAxis(GamepadAxis::RightTrigger)));
            in.Brake = std::max(in.Brake, Unit(input->GetAxis(GamepadAxis::LeftTrigger)));
            // A NaN passes DeadZone, since its comparison is false, and Signed then turns it into
            // 0.
            in.Steer = Stronger(in.Steer, Signed(DeadZone(input->GetAxis(GamepadAxis::LeftX))));
            if (input->GetButton(GamepadButton::South))
                in.Handbrake = 1;
        }
    }

    // Touch scheme.
    in.Throttle = std::max(in.Throttle, _buttons.Throttle);
    in.Brake = std::max(in.Brake, _buttons.Brake);
    in.Handbrake = std::max(in.Handbrake, _buttons.Handbrake);
    // Calling an empty std::function would throw.
    if (ThrottleSource)
        in.Throttle = std::max(in.Throttle, Unit(ThrottleSource()));
    float touchSteer = 0;
    switch (_mode) {
        case TouchControlMode::Buttons:
            touchSteer = _buttons.SteerRight - _buttons.SteerLeft;
            break;
        case TouchControlMode::Tilt:
            // Without a tilt reading the mouse steers: at width 1920, x = 1440 gives 0.75 * 2 - 1
            // = 0.5.
            if (_hasTilt)
                touchSteer = _tilt;
            else if (input != nullptr && ScreenWidth > 0)
                touchSteer = Signed(input->MousePosition().x / ScreenWidth * 2.0f - 1.0f);
            break;
        case TouchControlMode::SteeringWheel:
            touchSteer = _wheel;
            break;
        case TouchControlMode::Joystick:
            touchSteer = DeadZone(_joystick.x);
            // The sign of y picks one pedal: -0.6 gives throttle 0 and brake 0.6.
            in.Throttle = std::max(in.Throttle, Unit(DeadZone(_joystick.y)));
            in.Brake = std::max(in.Brake, Unit(-DeadZone(_joystick.y)));
            break;
    }
    in.Steer = Signed(Stronger(in.Steer, touchSteer));
    return in;
}

// Listeners on _buttonsTested stay attached.
void VehicleControls::Reset() {
    _mode = TouchControlMode::Buttons;
    _buttons = {};
    _wheel = 0;
    _joystick = {};
    _tilt = 0;
    _hasTilt = false;
    TouchControlsEnabled = true;
    ScreenWidth = 1920.0f;
    ThrottleSource = nullptr;
}

}  // namespace Engine
