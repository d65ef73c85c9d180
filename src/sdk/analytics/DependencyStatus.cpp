/*
 * Converts dependency statuses to text and back through one table, so both directions agree. Each
 * lookup is a linear scan of it.
 */
#include "sdk/analytics/DependencyStatus.h"

#include <array>
#include <utility>

namespace Sdk {
namespace {

// A status without an entry here would be named "UnavailableOther" and could not be parsed.
constexpr std::array<std::pair<DependencyStatus, std::string_view>, 8> Names{{
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
}};

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
    for (const auto& [value, name] : Names) {
        if (value == status)
            return name;
    }
    // Reached for a value outside the table, such as one cast from an integer.
    return "UnavailableOther";
}

bool TryParseDependencyStatus(std::string_view name, DependencyStatus& status) {
    for (const auto& [value, text] : Names) {
        if (text == name) {
            status = value;
            return true;
        }
    }
    // `status` keeps its old value here. Matching is exact, so "available" fails.
    return false;
}

}  // namespace Sdk
