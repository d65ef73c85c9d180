#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace Tarn::Services {

// The kinds a player property value can have: a 32-bit integer, a 32-bit or
// 64-bit float, or a text. std::nullptr_t stands for a text that is not set;
// backends refuse it.
using PlayerPropertyValue = std::variant<std::int32_t, float, double, std::string, std::nullptr_t>;

// The value's ordinary text form: a text unchanged, an integer in decimal
// digits, a float in its shortest round-trip decimal form, a null text empty.
std::string PlayerPropertyValueText(const PlayerPropertyValue& value);

}  // namespace Tarn::Services
