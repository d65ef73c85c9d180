#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Engine {

// Keyboard keys the game and its tools use. The window backend maps its own
// key codes onto these; keys it cannot map are dropped.
enum class KeyCode : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Enter,
    Escape,
    Tab,
    Backspace,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

inline constexpr std::size_t KeyCodeCount = static_cast<std::size_t>(KeyCode::Count);

// "Space", "A", "UpArrow", ... (the enumerator's own name).
std::string_view KeyCodeName(KeyCode key);
// Case-insensitive inverse of KeyCodeName; empty for an unknown name or "None".
std::optional<KeyCode> TryParseKeyCode(std::string_view name);

}  // namespace Engine
