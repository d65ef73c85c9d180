#pragma once

#include <cstddef>

namespace Sdk {

// The backend's length limits, in UTF-16 code units. Events or properties
// beyond them are refused by the backend.
struct AnalyticsBackendLimits {
    static constexpr std::size_t EventName = 40;
    static constexpr std::size_t ParameterKey = 40;
    static constexpr std::size_t ParameterTextValue = 100;
    static constexpr std::size_t UserPropertyKey = 24;
    static constexpr std::size_t UserPropertyValue = 36;
};

}  // namespace Sdk
