#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Engine {

// One stored setting. A key holds exactly one kind of value; writing another
// kind replaces it.
using SettingValue = std::variant<std::int32_t, float, std::string>;

}  // namespace Engine
