/*
 * Describes one input event as a plain value that can be queued, logged, compared and replayed.
 * Type decides which of the other fields carry meaning; the rest keep their defaults. The static
 * factories fill in the fields that belong to each type, and most go through the private Make
 * helpers, which start from a default event. Range checks are left to the consumer: Input::Feed
 * clamps axis values and ignores unknown buttons.
 */
#pragma once

#include <string>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace Engine {

enum class InputEventType : std::uint8_t {
    KeyDown,
    KeyUp,
    PointerDown,
    PointerUp,
    PointerMove,
    PointerCancel,  // the pointer was released without a press (focus loss)
    GamepadAxis,
    GamepadButtonDown,
    GamepadButtonUp,
    GamepadConnected,
    GamepadDisconnected,
    Text,  // typed text (UTF-8), for text input fields
    // A press of the UI control named Text, as a click at its centre
    // (scripted input; the UI system performs it).
    NamedPress,
};

// Pointer ids: the mouse buttons are negative, touches are 0 and up.
inline constexpr int MouseLeftPointer = -1;
// Input turns an id into a button number with -id - 1, so -2 is button 1 and -3 is button 2; the
// values must stay consecutive.
inline constexpr int MouseRightPointer = -2;
inline constexpr int MouseMiddlePointer = -3;

// One platform input event. Pointer positions are window pixels with the
// origin at the top-left corner and +Y down.
struct InputEvent {
    InputEventType Type = InputEventType::KeyDown;
    KeyCode Key = KeyCode::None;
    int PointerId = MouseLeftPointer;
    Vector2 Position;
    Engine::GamepadAxis Axis = Engine::GamepadAxis::LeftX;
    // Axis reading as reported, not limited here.
    float Value = 0;
    GamepadButton Button = GamepadButton::South;
    // Holds typed text for Text events and the control's name for NamedPress, so check Type before
    // using it.
    std::string Text;

    static InputEvent KeyDown(KeyCode key) { return Make(InputEventType::KeyDown, key); }
    static InputEvent KeyUp(KeyCode key) { return Make(InputEventType::KeyUp, key); }
    static InputEvent PointerDown(Vector2 at, int pointerId = MouseLeftPointer) {
        return MakePointer(InputEventType::PointerDown, at, pointerId);
    }
    static InputEvent PointerUp(Vector2 at, int pointerId = MouseLeftPointer) {
        return MakePointer(InputEventType::PointerUp, at, pointerId);
    }
    static InputEvent PointerMove(Vector2 at, int pointerId = MouseLeftPointer) {
        return MakePointer(InputEventType::PointerMove, at, pointerId);
    }
    static InputEvent PointerCancel(Vector2 at, int pointerId = MouseLeftPointer) {
        return MakePointer(InputEventType::PointerCancel, at, pointerId);
    }
    static InputEvent AxisMoved(Engine::GamepadAxis axis, float value) {
        InputEvent e;
        e.Type = InputEventType::GamepadAxis;
        e.Axis = axis;
        e.Value = value;
        return e;
    }
    static InputEvent ButtonDown(GamepadButton button) {
        return MakeButton(InputEventType::GamepadButtonDown, button);
    }
    static InputEvent ButtonUp(GamepadButton button) {
        return MakeButton(InputEventType::GamepadButtonUp, button);
    }
    // One factory covers both types: true gives GamepadConnected, false gives GamepadDisconnected.
    static InputEvent PadConnected(bool connected) {
        InputEvent e;
        e.Type = connected ? InputEventType::GamepadConnected : InputEventType::GamepadDisconnected;
        return e;
    }
    static InputEvent TextTyped(std::string text) {
        InputEvent e;
        e.Type = InputEventType::Text;
        // The parameter is taken by value and moved, so a temporary string is not copied.
        e.Text = std::move(text);
        return e;
    }

    static InputEvent NamedPress(std::string controlName) {
        InputEvent e;
        e.Type = InputEventType::NamedPress;
        e.Text = std::move(controlName);
        return e;
    }

    // True for cancels too, so code that handles releases must treat PointerCancel as one of them.
    bool IsPointer() const {
        return Type == InputEventType::PointerDown || Type == InputEventType::PointerUp ||
               Type == InputEventType::PointerMove || Type == InputEventType::PointerCancel;
    }
    // Compares every field, including those the type does not use. Factory-made events keep these
    // at their defaults, so equal arguments give equal events, except that a NaN Value never
    // equals itself.
    bool operator==(const InputEvent&) const = default;

private:
    static InputEvent Make(InputEventType type, KeyCode key) {
        InputEvent e;
        e.Type = type;
        e.Key = key;
        return e;
    }
    // Takes the id as given: negative for the mouse, 0 and up for touches.
    static InputEvent MakePointer(InputEventType type, Vector2 at, int pointerId) {
        InputEvent e;
        e.Type = type;
        e.Position = at;
        e.PointerId = pointerId;
        return e;
    }
    static InputEvent MakeButton(InputEventType type, GamepadButton button) {
        InputEvent e;
        e.Type = type;
        e.Button = button;
        return e;
    }
};

}  // namespace Engine
