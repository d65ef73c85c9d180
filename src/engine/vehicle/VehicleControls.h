#pragma once

#include <functional>

#include "engine/app/Event.h"
#include "engine/math/Vector2.h"
#include "engine/vehicle/VehicleDynamics.h"

namespace Engine {

class Input;

// The touch control schemes, by their stored index.
enum class TouchControlMode { Buttons = 0, Tilt = 1, SteeringWheel = 2, Joystick = 3 };

enum class DrivingButton { SteerLeft, SteerRight, Throttle, Brake, Handbrake };

// What the on-screen driving buttons hold in one frame, 0..1 each.
struct DrivingButtonInputs {
    float SteerLeft = 0, SteerRight = 0, Throttle = 0, Brake = 0, Handbrake = 0;
    bool operator==(const DrivingButtonInputs&) const = default;
};

// Turns what the player does into car inputs. The keyboard (arrows or WASD,
// space for the handbrake) and the first gamepad (triggers for throttle and
// brake, left stick to steer, south button for the handbrake) always work;
// on top of them the chosen touch scheme adds:
//   Buttons        the on-screen steer-left/right, throttle, brake and
//                  handbrake buttons;
//   Tilt           steering from tilting; on a desktop the horizontal mouse
//                  position across the window (left edge -1, right edge +1);
//   SteeringWheel  steering from the on-screen wheel (SetSteeringWheel);
//   Joystick       the on-screen joystick: x steers, y up drives, y down brakes.
// In every scheme the on-screen pedal buttons and the throttle source (the
// game's accelerator slider) drive too. Where several sources give a value,
// the strongest wins.
class VehicleControls {
public:
    // The process-wide controls the player's car reads.
    static VehicleControls& Instance();

    TouchControlMode Mode() const { return _mode; }
    // 0 to 3; any other index changes nothing and returns false.
    bool SetMode(int index);
    // The touch schemes are in use (drag-to-orbit in the showroom needs it).
    bool TouchControlsEnabled = true;

    // The on-screen buttons (UI widgets set them on press and release).
    void SetButton(DrivingButton button, float value);
    void SetButton(DrivingButton button, bool held) { SetButton(button, held ? 1.0f : 0.0f); }
    DrivingButtonInputs Buttons() const { return _buttons; }
    // The on-screen wheel, -1 (full left) .. 1.
    void SetSteeringWheel(float value);
    // The on-screen joystick, each axis -1 .. 1 (+y up).
    void SetJoystick(Vector2 value);
    // Device tilt, -1 .. 1, when the platform has a sensor; unset on a desktop.
    void SetTilt(float value);
    void ClearTilt() { _hasTilt = false; }
    // The window width the mouse position is measured across for tilt.
    float ScreenWidth = 1920.0f;
    // Extra throttle in every touch scheme (the accelerator slider), 0..1.
    std::function<float()> ThrottleSource;

    // The per-frame test of the on-screen driving buttons: raises
    // ButtonsTested with what they hold, so the game can notice first uses.
    DrivingButtonInputs TestButtons();
    Event<const DrivingButtonInputs&>& ButtonsTested() { return _buttonsTested; }

    // The car inputs for this frame (`input` may be null: touch state only).
    CarInputs Read(const Input* input) const;

    // Everything back to rest (tests, scene changes).
    void Reset();

private:
    TouchControlMode _mode = TouchControlMode::Buttons;
    DrivingButtonInputs _buttons;
    float _wheel = 0.0f;
    Vector2 _joystick;
    float _tilt = 0.0f;
    bool _hasTilt = false;
    Event<const DrivingButtonInputs&> _buttonsTested;
};

}  // namespace Engine
