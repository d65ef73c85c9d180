#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "sdk/analytics/IAnalyticsBackend.h"

namespace Sdk {

// What every local analytics backend shares: the configured dependency
// status, the collection switches, and the length limits (an event or
// property beyond them is refused with an error line, as the real backend
// would drop it). Subclasses decide where accepted events and properties go.
class AnalyticsBackendBase : public IAnalyticsBackend {
public:
    explicit AnalyticsBackendBase(DependencyStatus status = DependencyStatus::Available)
        : _status(status) {}

    // The status the dependency check reports; set it to an unavailable one
    // to exercise the failure path.
    void SetDependencyStatus(DependencyStatus status) { _status = status; }
    DependencyStatus ConfiguredDependencyStatus() const { return _status; }

    Tarn::Shared::Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    void SetAnalyticsCollectionEnabled(bool enabled) override { _collectionEnabled = enabled; }
    void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) final;
    void SetUserProperty(std::string_view name, std::string_view value) final;
    void SetCrashCollectionEnabled(bool enabled) override;
    void SetReportUncaughtExceptionsAsFatal(bool enabled) override;

    bool IsAnalyticsCollectionEnabled() const { return _collectionEnabled; }
    bool IsCrashCollectionEnabled() const { return _crashCollectionEnabled; }
    bool ReportsUncaughtExceptionsAsFatal() const { return _uncaughtAsFatal; }
    int DependencyChecks() const { return _dependencyChecks; }
    // Events and properties refused for their lengths.
    std::size_t RefusedCount() const { return _refused; }
    // Events and properties that arrived while collection was off.
    std::size_t DroppedWhileDisabledCount() const { return _droppedWhileDisabled; }

    // The reason an event or property breaks the limits, empty when it fits.
    static std::string CheckEvent(std::string_view name,
                                  std::span<const AnalyticsParameter> parameters);
    static std::string CheckUserProperty(std::string_view name, std::string_view value);

protected:
    virtual void RecordEvent(std::string_view name,
                             std::span<const AnalyticsParameter> parameters) = 0;
    virtual void RecordUserProperty(std::string_view name, std::string_view value) = 0;
    // Called when crash collection and fatal reporting together switch on or off.
    virtual void OnFatalCrashReportingChanged(bool /*enabled*/) {}

private:
    // True while collection is on; `kind` and `name` only make the warning.
    bool Accept(std::string_view kind, std::string_view name);
    void UpdateCrashReporting();

    DependencyStatus _status;
    bool _collectionEnabled = false;
    bool _crashCollectionEnabled = false;
    bool _uncaughtAsFatal = false;
    bool _fatalReporting = false;
    bool _warnedDisabled = false;
    int _dependencyChecks = 0;
    std::size_t _refused = 0;
    std::size_t _droppedWhileDisabled = 0;
};

}  // namespace Sdk
