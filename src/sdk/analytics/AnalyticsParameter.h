#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Sdk {

// One parameter of a backend event: a name and a text, 64-bit integer or
// 64-bit float value.
struct AnalyticsParameter {
    using ValueType = std::variant<std::string, std::int64_t, double>;

    std::string Name;
    ValueType Value;

    friend bool operator==(const AnalyticsParameter&, const AnalyticsParameter&) = default;
};

}  // namespace Sdk
