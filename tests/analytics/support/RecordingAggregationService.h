/*
 * Takes the place of the aggregation service and keeps what it is sent. Events and properties go
 * into public containers in call order, SendResult decides what SendEvent reports, and
 * synchronising or creating a model finishes at once with a fixed result. OnlyMap is the shortcut
 * for tests that expect a single event.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "analytics/services/IAnalyticsAggregationService.h"

namespace AnalyticsTests {

// Records what the catalogue hands to the aggregation service.
class RecordingAggregationService final : public Tarn::Services::IAnalyticsAggregationService {
public:
    struct Property {
        std::string Key;
        Tarn::Services::PlayerPropertyValue Value;
    };

    Tarn::Shared::Task<bool> SynchronizeWithServers(Tarn::Models::AnalyticsModel, bool,
                                                    Tarn::Shared::CancellationToken) override {
        return Tarn::Shared::FromResult(true);
    }
    bool SendEvent(std::string_view name,
                   std::shared_ptr<const Tarn::Services::ParameterMap> parameters) override {
        // The pointer is stored as given, so the map is shared rather than copied and a null stays
        // null.
        Events.push_back({std::string(name), std::move(parameters)});
        return SendResult;
    }
    const std::deque<Tarn::Services::AnalyticsEvent>& GetRecentlySentEvents() const override {
        return Events;
    }
    Tarn::Shared::Task<Tarn::Models::AnalyticsModel> CreateAnalyticsModel(
        Tarn::Models::AcquisitionSourceModel) override {
        return Tarn::Shared::FromResult(Tarn::Models::AnalyticsModel());
    }
    bool SetPlayerProperty(std::string_view key,
                           const Tarn::Services::PlayerPropertyValue& value) override {
        Properties.push_back({std::string(key), value});
        return true;
    }

    // The parameters of the only event sent, or an empty map when it had none.
    const Tarn::Services::ParameterMap& OnlyMap() const {
        // Static, because the method returns a reference that must outlive the call.
        static const Tarn::Services::ParameterMap empty;
        // No event and several events both throw, so a test cannot read the wrong event's
        // parameters.
        if (Events.size() != 1)
            throw std::logic_error("expected exactly one event");
        return Events[0].Parameters ? *Events[0].Parameters : empty;
    }

    std::deque<Tarn::Services::AnalyticsEvent> Events;
    std::vector<Property> Properties;
    bool SendResult = true;
};

}  // namespace AnalyticsTests
