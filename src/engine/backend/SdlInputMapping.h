#pragma once

#include <cstdint>
#include <optional>

#include "engine/input/Gamepad.h"
#include "engine/input/KeyCode.h"

namespace Engine {

// SDL's key, button and axis codes in the engine's terms. Codes the game has
// no name for come back empty and are dropped.
class SdlInputMapping {
public:
    // An SDL_Keycode (the key's meaning on the current layout).
    static std::optional<KeyCode> Key(std::int32_t sdlKeycode);
    // An SDL_GameControllerButton.
    static std::optional<GamepadButton> Button(int sdlButton);
    // An SDL_GameControllerAxis.
    static std::optional<GamepadAxis> Axis(int sdlAxis);
    // An axis reading: sticks to -1..1, triggers to 0..1, with a small dead
    // zone around rest so a worn stick does not creep.
    static float AxisValue(GamepadAxis axis, std::int16_t raw);
};

}  // namespace Engine
