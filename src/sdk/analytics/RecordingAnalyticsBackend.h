#pragma once

#include <map>
#include <string>
#include <vector>

#include "sdk/analytics/AnalyticsBackendBase.h"

namespace Sdk {

// An analytics backend that keeps everything it accepts in memory, for tests
// and benchmarks. It never touches the process's crash handling.
class RecordingAnalyticsBackend final : public AnalyticsBackendBase {
public:
    struct Event {
        std::string Name;
        std::vector<AnalyticsParameter> Parameters;
    };
    struct UserProperty {
        std::string Name;
        std::string Value;
    };

    using AnalyticsBackendBase::AnalyticsBackendBase;

    // Accepted events, oldest first.
    const std::vector<Event>& Events() const { return _events; }
    // Every accepted property setting, oldest first.
    const std::vector<UserProperty>& UserPropertyHistory() const { return _history; }
    // The current value of each property (last value wins).
    const std::map<std::string, std::string>& UserProperties() const { return _properties; }
    // Whether fatal crash reporting is switched on (crash collection and
    // fatal reporting together).
    bool FatalCrashReportingOn() const { return _fatalOn; }

    void Clear() {
        _events.clear();
        _history.clear();
        _properties.clear();
    }

protected:
    void RecordEvent(std::string_view name,
                     std::span<const AnalyticsParameter> parameters) override {
        _events.push_back({std::string(name), {parameters.begin(), parameters.end()}});
    }
    void RecordUserProperty(std::string_view name, std::string_view value) override {
        _history.push_back({std::string(name), std::string(value)});
        _properties.insert_or_assign(std::string(name), std::string(value));
    }
    void OnFatalCrashReportingChanged(bool enabled) override { _fatalOn = enabled; }

private:
    std::vector<Event> _events;
    std::vector<UserProperty> _history;
    std::map<std::string, std::string> _properties;
    bool _fatalOn = false;
};

}  // namespace Sdk
