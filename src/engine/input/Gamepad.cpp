#include <array>
#include <cctype>

#include "engine/input/Gamepad.h"

namespace Engine {
namespace {

constexpr std::array<std::string_view, GamepadAxisCount> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "LeftTrigger", "RightTrigger"};

constexpr std::array<std::string_view, GamepadButtonCount> kButtonNames = {
    "South", "East",      "West",       "North",  "LeftShoulder", "RightShoulder", "Back",
    "Start", "LeftStick", "RightStick", "DPadUp", "DPadDown",     "DPadLeft",      "DPadRight"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

template <class E, std::size_t N>
std::optional<E> Find(const std::array<std::string_view, N>& names, std::string_view name,
                      std::size_t first) {
    for (std::size_t i = first; i < N; ++i) {
        if (EqualsIgnoreCase(names[i], name))
            return static_cast<E>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string_view GamepadAxisName(GamepadAxis axis) {
    auto i = static_cast<std::size_t>(axis);
    return i < kAxisNames.size() ? kAxisNames[i] : std::string_view("?");
}

std::string_view GamepadButtonName(GamepadButton button) {
    auto i = static_cast<std::size_t>(button);
    return i < kButtonNames.size() ? kButtonNames[i] : std::string_view("?");
}

std::optional<GamepadAxis> TryParseGamepadAxis(std::string_view name) {
    return Find<GamepadAxis>(kAxisNames, name, 0);
}

std::optional<GamepadButton> TryParseGamepadButton(std::string_view name) {
    return Find<GamepadButton>(kButtonNames, name, 0);
}

}  // namespace Engine
