#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// Axes of the first connected gamepad. Sticks run from -1 to 1 (+X right,
// +Y down as the pad reports it), triggers from 0 to 1.
enum class GamepadAxis : std::uint8_t {
    LeftX,
    LeftY,
    RightX,
    RightY,
    LeftTrigger,
    RightTrigger,
    Count
};

// Buttons by position: South is the bottom face button.
enum class GamepadButton : std::uint8_t {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    Back,
    Start,
    LeftStick,
    RightStick,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
    Count
};

inline constexpr std::size_t GamepadAxisCount = static_cast<std::size_t>(GamepadAxis::Count);
inline constexpr std::size_t GamepadButtonCount = static_cast<std::size_t>(GamepadButton::Count);

std::string_view GamepadAxisName(GamepadAxis axis);
std::string_view GamepadButtonName(GamepadButton button);
// Case-insensitive inverses of the names above.
std::optional<GamepadAxis> TryParseGamepadAxis(std::string_view name);
std::optional<GamepadButton> TryParseGamepadButton(std::string_view name);

}  // namespace Engine
