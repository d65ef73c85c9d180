/*
 * Turns gamepad axes and buttons into names and back, with one table per enum serving both
 * directions, so a printed name parses to the same value.
 */
#include <array>

#include "engine/core/NameLookup.h"
#include "engine/input/Gamepad.h"

namespace Engine {
namespace {

constexpr std::array<std::string_view, GamepadAxisCount> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

// Indexed by enumerator value, so the order must follow GamepadButton: "Back" is 6, "DPadRight" is
// 13.
constexpr std::array<std::string_view, GamepadButtonCount> kButtonNames = {
    "South", "East",      "West",       "North",  "LeftShoulder", "RightShoulder", "Back",
    "Start", "LeftStick", "RightStick", "DPadUp", "DPadDown",     "DPadLeft",      "DPadRight"};

}  // namespace

std::string_view GamepadAxisName(GamepadAxis axis) {
    auto i = static_cast<std::size_t>(axis);
    // Count and other out-of-range values give "?" instead of reading past the table.
    return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

std::string_view GamepadButtonName(GamepadButton button) {
    auto i = static_cast<std::size_t>(button);
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}

std::optional<GamepadAxis> TryParseGamepadAxis(std::string_view name) {
    return Detail::FindNamed<GamepadAxis>(kAxisNames, name, 0);
}

std::optional<GamepadButton> TryParseGamepadButton(std::string_view name) {
    return Detail::FindNamed<GamepadButton>(kButtonNames, name, 0);
}

}  // namespace Engine
