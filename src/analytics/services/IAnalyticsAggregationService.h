#pragma once

#include <deque>
#include <memory>
#include <string_view>

#include "analytics/models/AcquisitionSourceModel.h"
#include "analytics/models/AnalyticsModel.h"
#include "analytics/services/AnalyticsEvent.h"
#include "analytics/services/ParameterMap.h"
#include "analytics/services/PlayerPropertyValue.h"
#include "foundation/tasks/CancellationToken.h"
#include "foundation/tasks/Task.h"

namespace Tarn::Services {

// The single entry point through which the game reports analytics. Events
// are built by the catalogue (AnalyticsEvents, AnalyticsPlayerProperties)
// and leave only through here.
class IAnalyticsAggregationService {
public:
    virtual ~IAnalyticsAggregationService() = default;

    // Connects the backends, stores the player's identity, sets the identity
    // properties, releases the held events in order and starts counting
    // minutes played. Completes with true when no backend's connect failed and
    // analytics are collected.
    virtual Shared::Task<bool> SynchronizeWithServers(Models::AnalyticsModel analyticsModel,
                                                      bool isNewAccount,
                                                      Shared::CancellationToken ct) = 0;
    // True when the event went to every backend and each accepted it; false
    // when it was held, dropped or rejected. A null map is sent as an empty
    // one. The map is kept by reference (queues and the recently-sent log
    // share it), so it must not be changed after the call.
    virtual bool SendEvent(std::string_view name,
                           std::shared_ptr<const ParameterMap> parameters) = 0;
    // The most recent events handed to the backends, oldest first (a live view).
    virtual const std::deque<AnalyticsEvent>& GetRecentlySentEvents() const = 0;
    // A new identity for this install: a random UUID, the given attribution
    // and this device. The task is already complete.
    virtual Shared::Task<Models::AnalyticsModel> CreateAnalyticsModel(
        Models::AcquisitionSourceModel acquisitionSourceModel) = 0;
    // Sets a player property on every backend at once (also before
    // synchronization). Always true when it returns.
    virtual bool SetPlayerProperty(std::string_view key, const PlayerPropertyValue& value) = 0;
};

}  // namespace Tarn::Services
