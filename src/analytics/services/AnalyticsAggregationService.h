#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "analytics/models/AcquisitionSourceModel.h"
#include "analytics/models/AnalyticsModel.h"
#include "analytics/models/DeviceModel.h"
#include "analytics/services/IAnalyticsAggregationService.h"
#include "analytics/services/IAnalyticsService.h"
#include "foundation/logging/ITarnLogger.h"
#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/Task.h"
#include "foundation/time/DateTime.h"
#include "persistence/json/JsonMembers.h"
#include "persistence/json/JsonTypeRegistry.h"
#include "persistence/models/ISingletonModel.h"
#include "persistence/saving/ISavingService.h"

namespace Tarn::Services {

// The single entry point through which the game reports analytics; it fans
// every event and player property out to its backends.
//
// Holding: until SynchronizeWithServers has stored a player identity, events
// are held in memory and released in order afterwards (unless
// forceAlwaysCollectAnalytics is set, which sends from the start). Every event
// is counted for the spam watch and validated before it goes out; the last 51
// events sent stay available for inspection. After a successful
// synchronization the service counts play time in whole minutes, saves the
// count every second and reports each completed minute.
//
// Player properties go to the backends at once, also before synchronization.
//
// Main thread only. The service must outlive the tasks it starts; minutes
// tracking stops when the token given to SynchronizeWithServers is set (and
// stops touching the service if the service goes first).
class AnalyticsAggregationService final : public IAnalyticsAggregationService {
public:
    // The minutes-played counter, stored through the saving service under
    // the product name + "-MinutesPlayedModel".
    struct MinutesPlayedModel final : Shared::ISingletonModel {
        std::int32_t SecondsPlayedThisMinute = 0;
        std::int32_t MinutesPlayed = 0;

        MinutesPlayedModel() = default;
        MinutesPlayedModel(std::int32_t secondsPlayedThisMinute, std::int32_t minutesPlayed)
            : SecondsPlayedThisMinute(secondsPlayedThisMinute), MinutesPlayed(minutesPlayed) {}

        std::string Id() const override { return "MinutesPlayedModel"; }

        friend bool operator==(const MinutesPlayedModel& a, const MinutesPlayedModel& b) {
            return Shared::FieldsEqual(a, b);
        }

        static constexpr std::string_view JsonTypeName =
            "Tarn.Services.AnalyticsAggregationService+MinutesPlayedModel";
        static auto JsonMembers() {
            using Shared::JsonField;
            return std::make_tuple(
                JsonField("SecondsPlayedThisMinute", &MinutesPlayedModel::SecondsPlayedThisMinute),
                JsonField("MinutesPlayed", &MinutesPlayedModel::MinutesPlayed),
                Shared::JsonProperty("Id", &MinutesPlayedModel::Id));
        }
    };

    // Bound of the recently-sent log: it holds at most MaxRecentlySentEvents + 1 events.
    static constexpr std::int32_t MaxRecentlySentEvents = 50;
    // Sends of one name within the window beyond which the spam line is written.
    static constexpr std::int32_t SpamThreshold = 100;
    static constexpr double SpamWindowSeconds = 60.0;
    // Bound of the held events once analytics are disabled for the run (the
    // identity record was empty): the newest are kept, the oldest dropped
    // with one warning. No real run comes near it.
    static constexpr std::size_t MaxQueuedEventsWhileDisabled = 10000;

    // Raises ArgumentException ("One of the analytics services is null") for
    // a null backend and ArgumentNullException for a null logger or saving
    // service.
    AnalyticsAggregationService(std::vector<std::shared_ptr<IAnalyticsService>> analyticsServices,
                                Models::DeviceModel currentDevice,
                                std::shared_ptr<Shared::ITarnLogger> logger,
                                std::shared_ptr<ISavingService> savingService,
                                bool forceAlwaysCollectAnalytics);
    ~AnalyticsAggregationService() override;
    AnalyticsAggregationService(const AnalyticsAggregationService&) = delete;
    AnalyticsAggregationService& operator=(const AnalyticsAggregationService&) = delete;

    Shared::Task<bool> SynchronizeWithServers(Models::AnalyticsModel analyticsModel,
                                              bool isNewAccount,
                                              Shared::CancellationToken ct) override;
    bool SendEvent(std::string_view name, std::shared_ptr<const ParameterMap> parameters) override;
    const std::deque<AnalyticsEvent>& GetRecentlySentEvents() const override {
        return _recentlySentEvents;
    }
    Shared::Task<Models::AnalyticsModel> CreateAnalyticsModel(
        Models::AcquisitionSourceModel acquisitionSourceModel) override;
    bool SetPlayerProperty(std::string_view key, const PlayerPropertyValue& value) override;

    const std::vector<std::shared_ptr<IAnalyticsService>>& AnalyticsServices() const {
        return _analyticsServices;
    }
    const Models::DeviceModel& CurrentDevice() const { return _currentDevice; }
    bool ForceAlwaysCollectAnalytics() const { return _forceAlwaysCollectAnalytics; }
    const std::deque<AnalyticsEvent>& QueuedEvents() const { return _queuedEvents; }
    bool HasSynchronizedWithServer() const { return _hasSynchronizedWithServer; }
    const Models::AnalyticsModel& AnalyticsModel() const { return _analyticsModel; }
    // Forced, or an identity record that is not the empty one.
    bool ShouldCollectAnalytics() const;
    // The minutes-played loop started by the last successful synchronization
    // (an empty task before that).
    const Shared::Task<>& MinutesTracking() const { return _minutesTracking; }

private:
    bool TrackIsAnalyticsEventSpamming(const std::string& eventName);
    bool ParametersAreValid(const ParameterMap& parameters);
    void SetAcquisitionPlayerProperties(const Models::AnalyticsModel& analyticsModel);
    void Enqueue(AnalyticsEvent event);
    Shared::Task<> SaveMinutes(const MinutesPlayedModel& record, Shared::CancellationToken ct,
                               bool forceWrite);
    Shared::Task<> TrackMinutesPlayed(MinutesPlayedModel minutesPlayedModel,
                                      Shared::CancellationToken ct, std::weak_ptr<int> alive);

    std::vector<std::shared_ptr<IAnalyticsService>> _analyticsServices;
    Models::DeviceModel _currentDevice;
    bool _forceAlwaysCollectAnalytics;
    std::shared_ptr<Shared::ITarnLogger> _logger;
    std::shared_ptr<ISavingService> _savingService;
    std::deque<AnalyticsEvent> _queuedEvents;
    std::deque<AnalyticsEvent> _recentlySentEvents;
    std::map<std::string, std::int32_t, std::less<>> _numberOfEventsSentWithinTimeframe;
    Shared::DateTime _numberOfEventsSentTrackingTimeStart;
    bool _hasSynchronizedWithServer;
    Models::AnalyticsModel _analyticsModel;
    bool _disabled = false;
    bool _warnedQueueBound = false;
    Shared::Task<> _minutesTracking;
    // Expires with the service; the minutes loop checks it after every wait.
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace Tarn::Services

TARN_REGISTER_JSON_TYPE(Tarn::Services::AnalyticsAggregationService::MinutesPlayedModel)
