#pragma once

#include <string_view>

namespace Sdk {

// Result of the analytics backend's dependency check: available, or the
// reason it is not.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// The status's name, for example "UnavailableMissing".
std::string_view DependencyStatusName(DependencyStatus status);

// Reads a status name as written by DependencyStatusName (configuration);
// false for any other text.
bool TryParseDependencyStatus(std::string_view name, DependencyStatus& status);

}  // namespace Sdk
