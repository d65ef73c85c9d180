/*
 * Converts key codes to names and names to key codes through one table held in enum order. Naming
 * a key is a bounds-checked index into that table, while parsing searches the same table and
 * yields the position found as a KeyCode. Sharing the table keeps the two directions in step, so a
 * name that KeyCodeName gives for a real key can be parsed back to that key. The table is
 * constant, so there is no state to set up and no order of calls to respect.
 */
#include <array>

#include "engine/core/NameLookup.h"
#include "engine/input/KeyCode.h"

namespace Engine {
namespace {

// The position of a name is its KeyCode value, so the list must follow the enum entry for entry:
// "None" is 0, "A" 1, "Z" 26, "Alpha0" 27, "Space" 37, "F1" 57 and "F12" 68. The size comes from
// KeyCodeCount, so one name too many fails to compile, but one too few does not: the last entry
// becomes an empty view and every name after the gap slips by one. Without "Tab", for example,
// KeyCode::Tab (40) would print as "Backspace". Add a new key at the same place in both lists.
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

}  // namespace

// The returned view points at a string literal, so it stays valid for the whole run and the caller
// has nothing to free.
std::string_view KeyCodeName(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    // The enum's byte can hold values up to 255, but the table ends at 68. KeyCode::Count (69) and
    // anything above it read as "None", so a caller cannot tell an out-of-range value from
    // KeyCode::None by its name.
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("None");
}

// A found key is never KeyCode::None, so callers need to test just whether the optional is empty.
// Changing a spelling in the table also changes which text is accepted here, which matters for any
// text that stores key names.
std::optional<KeyCode> TryParseKeyCode(std::string_view name) {
    // The last argument is 1 where the gamepad lookups pass 0: entry 0 here is "None", which must
    // not parse as a key, while entry 0 of the gamepad tables is a real axis or button. Keep
    // "None" first in the table for this to hold.
    return Detail::FindNamed<KeyCode>(kKeyNames, name, 1);
}

}  // namespace Engine
