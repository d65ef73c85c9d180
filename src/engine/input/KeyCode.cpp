#include <array>
#include <cctype>

#include "engine/input/KeyCode.h"

namespace Engine {
namespace {

constexpr std::array<std::string_view, KeyCodeCount> kKeyNames = {"None",
                                                                  "A",
                                                                  "B",
                                                                  "C",
                                                                  "D",
                                                                  "E",
                                                                  "F",
                                                                  "G",
                                                                  "H",
                                                                  "I",
                                                                  "J",
                                                                  "K",
                                                                  "L",
                                                                  "M",
                                                                  "N",
                                                                  "O",
                                                                  "P",
                                                                  "Q",
                                                                  "R",
                                                                  "S",
                                                                  "T",
                                                                  "U",
                                                                  "V",
                                                                  "W",
                                                                  "X",
                                                                  "Y",
                                                                  "Z",
                                                                  "Alpha0",
                                                                  "Alpha1",
                                                                  "Alpha2",
                                                                  "Alpha3",
                                                                  "Alpha4",
                                                                  "Alpha5",
                                                                  "Alpha6",
                                                                  "Alpha7",
                                                                  "Alpha8",
                                                                  "Alpha9",
                                                                  "Space",
                                                                  "Enter",
                                                                  "Escape",
                                                                  "Tab",
                                                                  "Backspace",
                                                                  "Delete",
                                                                  "LeftShift",
                                                                  "RightShift",
                                                                  "LeftControl",
                                                                  "RightControl",
                                                                  "LeftAlt",
                                                                  "RightAlt",
                                                                  "UpArrow",
                                                                  "DownArrow",
                                                                  "LeftArrow",
                                                                  "RightArrow",
                                                                  "Home",
                                                                  "End",
                                                                  "PageUp",
                                                                  "PageDown",
                                                                  "F1",
                                                                  "F2",
                                                                  "F3",
                                                                  "F4",
                                                                  "F5",
                                                                  "F6",
                                                                  "F7",
                                                                  "F8",
                                                                  "F9",
                                                                  "F10",
                                                                  "F11",
                                                                  "F12"};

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

std::string_view KeyCodeName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("None");
}

std::optional<KeyCode> TryParseKeyCode(std::string_view name) {
    return Find<KeyCode>(kKeyNames, name, 1);
}

}  // namespace Engine
