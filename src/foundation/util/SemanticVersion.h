#pragma once

#include <cstdint>
#include <string>

namespace Tarn::Shared {

// A three-part version number, written "Major.Minor.Patch" (1.4.12).
struct SemanticVersion {
    std::int32_t Major = 0;
    std::int32_t Minor = 0;
    std::int32_t Patch = 0;

    // The version 0.0.0.
    static const SemanticVersion Zero;

    std::string ToString() const;

    // Whether this version comes before other in precedence order: Major
    // decides, then Minor, then Patch (so 1.5.0 is lower than 2.0.0, and
    // 2.0.0 is not lower than 1.5.0).
    bool IsLowerThan(const SemanticVersion& other) const;

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

inline const SemanticVersion SemanticVersion::Zero{0, 0, 0};

}  // namespace Tarn::Shared
