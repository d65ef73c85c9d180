/*
 * Translates SDL's key, button and axis codes to the engine's enums and scales raw axis readings.
 * The functions keep no state, so they can be called in any order. The three lookups give nullopt
 * for a code they do not list, and callers must check for it before use.
 */
#include "engine/backend/SdlInputMapping.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {

// Letters, digits and function keys are mapped by their distance from the first of their run:
// SDLK_c is 2 past SDLK_a, so it becomes the value 2 past KeyCode::A. This needs KeyCode to keep A
// to Z, Alpha0 to Alpha9 and F1 to F12 in unbroken order; a value inserted inside a run would
// shift the keys after it.
std::optional<KeyCode> SdlInputMapping::Key(std::int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        // The keypad's Enter counts as the main one, so the game cannot tell them apart. Keypad
        // digits have no case and lie outside the digit range above, so they come back empty.
        case SDLK_KP_ENTER:
            return KeyCode::Enter;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        default:
            return std::nullopt;
    }
}

// Face buttons are named by their place on the pad, not by their letter: SDL's A is the bottom
// button, so it becomes South.
std::optional<GamepadButton> SdlInputMapping::Button(int b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

// Sticks give two axes each and triggers one each. The result also tells AxisValue which scaling
// to use.
std::optional<GamepadAxis> SdlInputMapping::Axis(int a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

// Scales a raw reading, cuts the dead zone and stretches the rest. A raw 16384 is about 0.5, and
// (0.5 - 0.08) / 0.92 gives about 0.46; a raw 2000 is about 0.06 and becomes 0. The sign is kept
// as SDL gives it, so pushing a stick down reads positive on its Y axis.
float SdlInputMapping::AxisValue(GamepadAxis axis, std::int16_t raw) {
    constexpr float kDeadZone = 0.08f;
    bool trigger = axis == GamepadAxis::LeftTrigger || axis == GamepadAxis::RightTrigger;
    // The 16-bit range reaches one step further below zero than above, so each side has its own
    // divisor: -32768 gives exactly -1 and 32767 exactly 1.
    float v = raw >= 0 ? static_cast<float>(raw) / 32767.0f : static_cast<float>(raw) / 32768.0f;
    // A trigger rests at 0 and has no negative side, so a reading below zero counts as rest.
    if (trigger)
        v = std::max(v, 0.0f);
    float magnitude = std::fabs(v);
    if (magnitude < kDeadZone)
        return 0.0f;
    // Rescale past the dead zone so the full range is still reachable.
    float scaled = (magnitude - kDeadZone) / (1.0f - kDeadZone);
    // The work above is done on the magnitude; this puts the direction back and caps the result at
    // 1.
    return std::copysign(std::min(scaled, 1.0f), v);
}

}  // namespace Engine
