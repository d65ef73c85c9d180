/*
 * Formats and orders version numbers; the tuple comparison looks at Minor only when Major is
 * equal, and Patch last.
 */
#include "foundation/util/SemanticVersion.h"

#include <tuple>

#include <fmt/format.h>

namespace Tarn::Shared {

std::string SemanticVersion::ToString() const {
    return fmt::format("{0}.{1}.{2}", Major, Minor, Patch);
}

bool SemanticVersion::IsLowerThan(const SemanticVersion& other) const {
    return std::tie(Major, Minor, Patch) < std::tie(other.Major, other.Minor, other.Patch);
}

}  // namespace Tarn::Shared
