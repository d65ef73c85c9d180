/*
 * Filters what reaches a local analytics backend. An event or user property first passes Accept,
 * which turns it away while collection is off, and then a check that returns the reason for a
 * refusal, or an empty text when it fits. What passes both goes to the subclass through
 * RecordEvent or RecordUserProperty. The two crash switches are merged into one state, and the
 * subclass is told only when that state changes.
 */
#include "sdk/analytics/AnalyticsBackendBase.h"

#include <fmt/format.h>

#include "foundation/logging/PlatformLog.h"
#include "foundation/util/Utf16.h"
#include "sdk/analytics/AnalyticsBackendLimits.h"

namespace Sdk {
namespace {

using Tarn::Shared::PlatformLog;
using Tarn::Shared::Utf16LongerThan;

}  // namespace

Tarn::Shared::Task<DependencyStatus> AnalyticsBackendBase::CheckAndFixDependenciesAsync() {
    // No repair is attempted: the call is counted and the configured status is returned.
    ++_dependencyChecks;
    return Tarn::Shared::FromResult(_status);
}

std::string AnalyticsBackendBase::CheckEvent(std::string_view name,
                                             std::span<const AnalyticsParameter> parameters) {
    if (name.empty())
        return "the event name is empty";
    // Comparing size() would count bytes, and an accented letter such as é takes two bytes in
    // UTF-8 but one UTF-16 unit.
    if (Utf16LongerThan(name, AnalyticsBackendLimits::EventName)) {
        return fmt::format("the event name is longer than {} characters",
                           AnalyticsBackendLimits::EventName);
    }
    for (const auto& parameter : parameters) {
        if (Utf16LongerThan(parameter.Name, AnalyticsBackendLimits::ParameterKey)) {
            return fmt::format("parameter key {} is longer than {} characters", parameter.Name,
                               AnalyticsBackendLimits::ParameterKey);
        }
        // Null for values that are not text, so those have no length to check.
        const auto* text = std::get_if<std::string>(&parameter.Value);
        if (text != nullptr && Utf16LongerThan(*text, AnalyticsBackendLimits::ParameterTextValue)) {
            return fmt::format("the value of parameter {} is longer than {} characters",
                               parameter.Name, AnalyticsBackendLimits::ParameterTextValue);
        }
    }
    return {};
}

std::string AnalyticsBackendBase::CheckUserProperty(std::string_view name, std::string_view value) {
    // Only the name has to be non-empty; an empty value passes.
    if (name.empty())
        return "the property name is empty";
    if (Utf16LongerThan(name, AnalyticsBackendLimits::UserPropertyKey)) {
        return fmt::format("the property name is longer than {} characters",
                           AnalyticsBackendLimits::UserPropertyKey);
    }
    if (Utf16LongerThan(value, AnalyticsBackendLimits::UserPropertyValue)) {
        return fmt::format("the property value is longer than {} characters",
                           AnalyticsBackendLimits::UserPropertyValue);
    }
    return {};
}

bool AnalyticsBackendBase::Accept(std::string_view kind, std::string_view name) {
    if (_collectionEnabled)
        return true;
    ++_droppedWhileDisabled;
    // Warns once per backend object, so a stream of events does not flood the log; the counter
    // above still rises for each one.
    if (!_warnedDisabled) {
        _warnedDisabled = true;
        PlatformLog::Warning(fmt::format(
            "Analytics backend: collection is off, {} {} and later ones are not recorded", kind,
            name));
    }
    return false;
}

void AnalyticsBackendBase::LogEvent(std::string_view name,
                                    std::span<const AnalyticsParameter> parameters) {
    // Comes before the length check, so an overlong event that arrives while collection is off
    // counts as dropped and not as refused.
    if (!Accept("event", name))
        return;
    std::string problem = CheckEvent(name, parameters);
    if (!problem.empty()) {
        ++_refused;
        PlatformLog::Error(fmt::format("Analytics backend refused event {}: {}", name, problem));
        return;
    }
    RecordEvent(name, parameters);
}

void AnalyticsBackendBase::SetUserProperty(std::string_view name, std::string_view value) {
    if (!Accept("user property", name))
        return;
    std::string problem = CheckUserProperty(name, value);
    if (!problem.empty()) {
        ++_refused;
        PlatformLog::Error(
            fmt::format("Analytics backend refused user property {}: {}", name, problem));
        return;
    }
    RecordUserProperty(name, value);
}

void AnalyticsBackendBase::SetCrashCollectionEnabled(bool enabled) {
    _crashCollectionEnabled = enabled;
    UpdateCrashReporting();
}

void AnalyticsBackendBase::SetReportUncaughtExceptionsAsFatal(bool enabled) {
    _uncaughtAsFatal = enabled;
    UpdateCrashReporting();
}

void AnalyticsBackendBase::UpdateCrashReporting() {
    bool on = _crashCollectionEnabled && _uncaughtAsFatal;
    // Turning on one switch alone leaves the state false and calls nothing. Turning on the second
    // reports true, and turning off either one then reports false.
    if (on == _fatalReporting)
        return;
    // Stored before the call, so a switch flipped inside the override is compared with the new
    // state.
    _fatalReporting = on;
    OnFatalCrashReportingChanged(on);
}

}  // namespace Sdk
