/*
 * Stands in for an analytics backend in tests. A test picks how Connect ends through Mode and what
 * SendEvent returns through SendResult, then reads the call count and the stored events and
 * properties. Recording does not depend on the answer, so refused events and failed connects are
 * on record too.
 */
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "analytics/services/IAnalyticsService.h"
#include "foundation/tasks/TaskCompletionSource.h"

namespace AnalyticsTests {

// A backend whose answers a test sets, recording what it is given.
class FakeAnalyticsService : public Tarn::Services::IAnalyticsService {
public:
    // FailTask returns a task that already holds the exception, while RaiseAtCall throws before
    // there is a task at all, so a caller can be tested on both failure paths.
    enum class ConnectMode { True, False, FailTask, RaiseAtCall, Pending };

    struct Event {
        std::string Name;
        Tarn::Services::ParameterMap Parameters;
        std::string ParametersJson;
    };
    struct Property {
        std::string Key;
        Tarn::Services::PlayerPropertyValue Value;
    };

    Tarn::Shared::Task<bool> Connect() override {
        ++Connects;
        switch (Mode) {
            case ConnectMode::True:
                return Tarn::Shared::FromResult(true);
            case ConnectMode::False:
                return Tarn::Shared::FromResult(false);
            case ConnectMode::FailTask:
                return Tarn::Shared::FromException<bool>(std::runtime_error("connect failed"));
            case ConnectMode::RaiseAtCall:
                throw std::runtime_error("connect raised");
            case ConnectMode::Pending:
                break;
        }
        // Reached in Pending mode: the task stays unfinished until the test completes
        // PendingConnect.
        return PendingConnect.GetTask();
    }
    using Tarn::Services::IAnalyticsService::SendEvent;
    bool SendEvent(std::string_view name, const Tarn::Services::ParameterMap& parameters,
                   std::string_view parametersJson) override {
        // The views are copied into strings, because the caller's text may be gone by the time the
        // test looks at the record.
        Events.push_back({std::string(name), parameters, std::string(parametersJson)});
        return SendResult;
    }
    bool SetUserProperty(std::string_view key,
                         const Tarn::Services::PlayerPropertyValue& value) override {
        Properties.push_back({std::string(key), value});
        return true;
    }

    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : Events)
            names.push_back(e.Name);
        return names;
    }

    ConnectMode Mode = ConnectMode::True;
    Tarn::Shared::TaskCompletionSource<bool> PendingConnect;
    bool SendResult = true;
    int Connects = 0;
    std::vector<Event> Events;
    std::vector<Property> Properties;
};

// A second backend type, so lines that name the backend's type can be told apart.
class OtherFakeAnalyticsService final : public FakeAnalyticsService {};

}  // namespace AnalyticsTests
