#pragma once

#include <span>
#include <string_view>

#include "foundation/tasks/Task.h"
#include "sdk/analytics/AnalyticsParameter.h"
#include "sdk/analytics/DependencyStatus.h"

namespace Sdk {

// The analytics backend with its crash reporter, as the game calls it.
// Called on the main thread only.
class IAnalyticsBackend {
public:
    virtual ~IAnalyticsBackend() = default;

    // Checks (and where it can, fixes) what the backend needs; completes with
    // the resulting status.
    virtual Tarn::Shared::Task<DependencyStatus> CheckAndFixDependenciesAsync() = 0;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    // Records one event. Events beyond the length limits are refused (with an
    // error line), as are events while collection is off.
    virtual void LogEvent(std::string_view name,
                          std::span<const AnalyticsParameter> parameters) = 0;
    // Records a user property; the last value of a name wins.
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;

    virtual void SetCrashCollectionEnabled(bool enabled) = 0;
    // When crash collection is on as well, an uncaught exception is reported
    // as a fatal crash.
    virtual void SetReportUncaughtExceptionsAsFatal(bool enabled) = 0;
};

}  // namespace Sdk
