/*
 * Fixes the log levels as 32-bit integers that rise with severity.
 */
#pragma once

#include <cstdint>

namespace Tarn::Shared {

enum class LoggingLevel : std::int32_t {
    Debug = 0,
    Message = 1,
    Warning = 2,
    Error = 3,
};

}  // namespace Tarn::Shared
