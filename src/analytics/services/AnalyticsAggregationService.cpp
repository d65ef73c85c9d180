/*
 * Gates analytics events and passes them, with player properties, to a set of backends. SendEvent
 * counts and validates an event, then holds it in _queuedEvents or hands it to each backend,
 * depending on state that SynchronizeWithServers sets. That coroutine connects the backends,
 * stores the identity, sends its properties, replays the held events through SendEvent and starts
 * the loop that counts play time. Both coroutines hold a weak pointer to _alive and give up once
 * it has expired, because the service may be destroyed while they wait.
 */
#include "analytics/services/AnalyticsAggregationService.h"

#include <exception>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

#include "analytics/events/AnalyticsEvents.h"
#include "analytics/models/UuidText.h"
#include "foundation/errors/Exceptions.h"
#include "foundation/logging/Caller.h"
#include "foundation/logging/TarnLoggerExtensions.h"
#include "foundation/tasks/Delay.h"
#include "foundation/tasks/TaskExtension.h"
#include "foundation/time/Clock.h"
#include "foundation/util/TovinExtensions.h"
#include "foundation/util/TypeName.h"
#include "persistence/json/JsonSerializationException.h"
#include "persistence/json/SerializationExtension.h"

namespace Tarn::Services {
namespace {

using Shared::CancellationToken;
using Shared::Task;

constexpr std::string_view Undefined = "d_undefined";

// Unset and empty both become the placeholder, so a missing field still reaches the backends as a
// non-empty text: an Organic() source gives "Organic" and three times "d_undefined".
std::string OrUndefined(const std::optional<std::string>& text) {
    return text && !text->empty() ? *text : std::string(Undefined);
}

}  // namespace

AnalyticsAggregationService::AnalyticsAggregationService(
    std::vector<std::shared_ptr<IAnalyticsService>> analyticsServices,
    Models::DeviceModel currentDevice, std::shared_ptr<Shared::ITarnLogger> logger,
    std::shared_ptr<ISavingService> savingService, bool forceAlwaysCollectAnalytics)
    : _analyticsServices(std::move(analyticsServices)),
      _currentDevice(std::move(currentDevice)),
      _forceAlwaysCollectAnalytics(forceAlwaysCollectAnalytics),
      _logger(std::move(logger)),
      _savingService(std::move(savingService)),
      _numberOfEventsSentTrackingTimeStart(Shared::Clock::UtcNow()),
      _hasSynchronizedWithServer(forceAlwaysCollectAnalytics) {
    // The checks read the members because the parameters have already been moved from.
    for (const auto& service : _analyticsServices) {
        if (!service)
            throw Shared::ArgumentException("One of the analytics services is null", "");
    }
    if (!_logger)
        throw Shared::ArgumentNullException("logger");
    if (!_savingService)
        throw Shared::ArgumentNullException("savingService");
}

// _alive is declared last and so destroyed first: a waiting coroutine's weak pointer expires
// before the other members go.
AnalyticsAggregationService::~AnalyticsAggregationService() = default;

bool AnalyticsAggregationService::ShouldCollectAnalytics() const {
    return _forceAlwaysCollectAnalytics || !Shared::TovinExtensions::IsDefault(_analyticsModel);
}

bool AnalyticsAggregationService::SendEvent(std::string_view name,
                                            std::shared_ptr<const ParameterMap> parameters) {
    if (name.empty())
        return false;
    if (!parameters)
        parameters = std::make_shared<const ParameterMap>();
    const std::string eventName(name);

    // The watch only logs, and it runs before validation, so held and rejected events count too
    // and a spamming event still goes on.
    if (TrackIsAnalyticsEventSpamming(eventName)) {
        LogError(_logger,
                 "Analytics event with name \"" + eventName +
                     "\" is suspectedly spamming - please review and test the event",
                 TARN_CALLER);
    }
    if (!ParametersAreValid(*parameters)) {
        LogWarning(_logger, "Analytics event " + eventName + " parameters are invalid",
                   TARN_CALLER);
        return false;
    }
    // Must come before the ShouldCollectAnalytics test: until an identity is stored that test
    // fails, and the event would be dropped instead of held.
    if (!_hasSynchronizedWithServer) {
        Enqueue({eventName, std::move(parameters)});
        return false;
    }
    // Reached when a later synchronization has replaced the identity with an empty one, since
    // _hasSynchronizedWithServer is never cleared.
    if (!ShouldCollectAnalytics()) {
        LogWarning(_logger, "Not sending analytics because they are disabled", TARN_CALLER);
        return false;
    }

    // Trims before adding: with 50 entries nothing goes and the push makes 51; with 51 one goes
    // and the push restores 51. Events that a backend then refuses are logged here as well.
    if (_recentlySentEvents.size() > static_cast<std::size_t>(MaxRecentlySentEvents)) {
        _recentlySentEvents.pop_front();
    }
    _recentlySentEvents.push_back({eventName, parameters});

    // One JSON text per event, shared by this line and every backend's.
    const std::string payload = parameters->ToJson();
    std::string line;
    // The two literals take 22 + 9 = 31 characters, so 32 lets the line grow without reallocating.
    line.reserve(32 + eventName.size() + payload.size());
    line += "Sending event - Name: ";
    line += eventName;
    line += " Payload:";
    line += payload;
    LogMessage(_logger, line, TARN_CALLER);
    bool allAccepted = true;
    for (const auto& service : _analyticsServices) {
        IAnalyticsService& backend = *service;
        // A refusal does not end the loop, so the remaining backends still get the event.
        if (!backend.SendEvent(eventName, *parameters, payload)) {
            allAccepted = false;
            LogWarning(_logger,
                       fmt::format("{} Failed to send an event {}",
                                   Shared::ShortTypeName(typeid(backend)), eventName),
                       TARN_CALLER);
        }
    }
    return allAccepted;
}

void AnalyticsAggregationService::Enqueue(AnalyticsEvent event) {
    // Held events only leave through synchronization; once analytics are off
    // for the run they would pile up for ever, so keep the newest.
    if (_disabled && _queuedEvents.size() >= MaxQueuedEventsWhileDisabled) {
        if (!_warnedQueueBound) {
            _warnedQueueBound = true;
            LogWarning(_logger,
                       fmt::format("Analytics are disabled and {} events are held - dropping the "
                                   "oldest held events from now on",
                                   _queuedEvents.size()),
                       "SendEvent");
        }
        // A loop, because the queue has no bound until _disabled is set and may already be past
        // it: with 10500 held, 501 are dropped to leave 9999, and the push below makes 10000.
        while (_queuedEvents.size() >= MaxQueuedEventsWhileDisabled)
            _queuedEvents.pop_front();
    }
    _queuedEvents.push_back(std::move(event));
}

// Counts this call before comparing, so within one window the 100th call under a name still
// returns false and the 101st returns true.
bool AnalyticsAggregationService::TrackIsAnalyticsEventSpamming(const std::string& eventName) {
    auto it = _numberOfEventsSentWithinTimeframe.find(eventName);
    if (it == _numberOfEventsSentWithinTimeframe.end()) {
        it = _numberOfEventsSentWithinTimeframe.emplace(eventName, 0).first;
    }
    const std::int32_t count = ++it->second;
    if (count > SpamThreshold)
        return true;

    const Shared::DateTime now = Shared::Clock::UtcNow();
    // One window start serves all names, so the clear forgets every name's count, including the
    // one just added. Exactly 60 seconds is still inside the window.
    if (now.TotalSecondsSince(_numberOfEventsSentTrackingTimeStart) > SpamWindowSeconds) {
        _numberOfEventsSentTrackingTimeStart = now;
        _numberOfEventsSentWithinTimeframe.clear();
    }
    return false;
}

bool AnalyticsAggregationService::ParametersAreValid(const ParameterMap& parameters) {
    for (const auto& [key, value] : parameters) {
        if (key.empty() || std::holds_alternative<std::nullptr_t>(value)) {
            LogWarning(_logger, "Analytics event parameter has a null value or empty key",
                       TARN_CALLER);
            return false;
        }
        // Null when the value holds another type, so only texts are tested for emptiness and a
        // number such as 0 passes.
        const auto* text = std::get_if<std::string>(&value);
        if (text != nullptr && text->empty()) {
            LogWarning(_logger, "Analytics event parameter " + key + " has an empty string value",
                       TARN_CALLER);
            return false;
        }
    }
    return true;
}

bool AnalyticsAggregationService::SetPlayerProperty(std::string_view key,
                                                    const PlayerPropertyValue& value) {
    LogMessageBlue(
        _logger,
        fmt::format("Setting analytics player property {}:{}", key, PlayerPropertyValueText(value)),
        TARN_CALLER);
    for (const auto& service : _analyticsServices)
        service->SetUserProperty(key, value);
    return true;
}

// Only builds the identity; _analyticsModel stays as it is until the caller passes the result to
// SynchronizeWithServers.
Task<Models::AnalyticsModel> AnalyticsAggregationService::CreateAnalyticsModel(
    Models::AcquisitionSourceModel acquisitionSourceModel) {
    return Shared::FromResult(Models::AnalyticsModel(
        Models::NewUuidText(), std::move(acquisitionSourceModel), {_currentDevice}));
}

void AnalyticsAggregationService::SetAcquisitionPlayerProperties(
    const Models::AnalyticsModel& analyticsModel) {
    LogMessageGreen(_logger, "Setting player properties: " + Shared::ToJson(analyticsModel),
                    TARN_CALLER);
    const auto& source = analyticsModel.AcquisitionSourceModel;
    SetPlayerProperty("PlayerAnalyticsId", OrUndefined(analyticsModel.PlayerAnalyticsId));
    SetPlayerProperty("AcquisitionPlatform", OrUndefined(source.AcquisitionPlatform));
    SetPlayerProperty("CampaignId", OrUndefined(source.CampaignId));
    SetPlayerProperty("AdSetId", OrUndefined(source.AdSetId));
    SetPlayerProperty("AdId", OrUndefined(source.AdId));
}

Task<bool> AnalyticsAggregationService::SynchronizeWithServers(
    Models::AnalyticsModel analyticsModel, bool isNewAccount, CancellationToken ct) {
    // Taken before the first wait and kept in the coroutine's own frame, so it can be tested after
    // each co_await without reading a member of a service that may be gone.
    const std::weak_ptr<int> alive = _alive;
    bool succeeded = false;
    if (_analyticsServices.empty()) {
        LogMessage(_logger, "Did not initialize any IAnalyticsService because none were defined",
                   TARN_CALLER);
    } else {
        std::vector<Task<bool>> connects;
        connects.reserve(_analyticsServices.size());
        for (const auto& service : _analyticsServices) {
            // A backend that raises before it hands out a task counts as a
            // failed connect, like one whose task fails.
            try {
                connects.push_back(service->Connect());
            } catch (...) {
                connects.push_back(Shared::FromException<bool>(std::current_exception()));
            }
        }
        auto results = co_await Shared::WithExceptionCatching(Shared::WhenAll(ct, connects),
                                                              _logger, "SynchronizeWithServers");
        if (alive.expired())
            co_return false;
        // There is at least one connect in this branch, so an empty result is taken as a failed
        // wait. It only warns: the identity is still stored and held events are still released.
        if (results.empty()) {
            LogWarning(_logger, "Unable to initialize some of the analytics services", TARN_CALLER);
        }
        succeeded = true;
        for (const auto& connect : connects) {
            if (connect.IsFaulted())
                succeeded = false;
        }
        LogMessage(_logger,
                   fmt::format("Initialized {} {} with success result \"{}\"", connects.size(),
                               "IAnalyticsService", succeeded ? "True" : "False"),
                   TARN_CALLER);
    }

    // Stored even when a connect failed, and before ShouldCollectAnalytics, which reads it. The
    // properties also go out before that test, so an empty identity sends five placeholders.
    _analyticsModel = std::move(analyticsModel);
    SetAcquisitionPlayerProperties(_analyticsModel);

    if (!ShouldCollectAnalytics()) {
        // _hasSynchronizedWithServer is left as it was, so after a first synchronization with an
        // empty identity new events are still held, now under the bound in Enqueue.
        _disabled = true;
        LogMessageYellow(_logger, "Not collecting analytics because they are disabled",
                         TARN_CALLER);
        co_return false;
    }

    // Must be set before the loop: otherwise SendEvent would put each event back at the end of the
    // queue and the index would never reach its size.
    _hasSynchronizedWithServer = true;
    for (std::size_t i = 0; i < _queuedEvents.size(); ++i) {
        // Synchronized now, so SendEvent does not touch the queue.
        AnalyticsEvent event = _queuedEvents[i];
        SendEvent(event.Name, std::move(event.Parameters));
    }
    _queuedEvents.clear();

    MinutesPlayedModel record;
    if (isNewAccount) {
        SetPlayerProperty("MinutesPlayed", 0);
        AnalyticsEvents::MinutesPlayed(*this, 0);
        // Awaited before counting starts, so that a later run finds a record instead of taking the
        // branch that warns of a missing one. The loop's own saves pass false for forceWrite.
        co_await SaveMinutes(record, ct, true);
        if (alive.expired())
            co_return false;
    } else {
        // A damaged record is set aside and counts as absent, so that minutes
        // are tracked again from zero instead of never.
        Shared::Option<MinutesPlayedModel> saved;
        // Only unreadable JSON is handled here; another exception leaves the coroutine before the
        // minutes loop is started.
        try {
            saved = co_await _savingService->GetSavedData<MinutesPlayedModel>("MinutesPlayedModel",
                                                                               ct);
        } catch (const Shared::JsonSerializationException& e) {
            _savingService->SetAsideUnreadableRecord("MinutesPlayedModel", e.what(), TARN_CALLER);
        }
        if (alive.expired())
            co_return false;
        MinutesPlayedModel stored;
        if (saved.TryGetValue(stored)) {
            // Keeps the part minute as well: with 42 seconds stored, this run's first minute is
            // complete after 18 more ticks.
            record = stored;
        } else {
            LogWarning(_logger,
                       "Existing account did not have minutes played saved locally - this should "
                       "not happen because it skews minute retention - consider adding minutes "
                       "played to backend",
                       TARN_CALLER);
            AnalyticsEvents::MinutesPlayed(*this, 0);
        }
    }

    // Not awaited, so synchronization completes while the loop runs on its own copy of the record.
    _minutesTracking = Shared::WithCancel(TrackMinutesPlayed(record, ct, _alive), ct);
    co_return succeeded;
}

Task<> AnalyticsAggregationService::SaveMinutes(const MinutesPlayedModel& record,
                                                CancellationToken ct, bool forceWrite) {
    return Shared::WithCancel(_savingService->SaveData(record, ct, forceWrite), ct);
}

Task<> AnalyticsAggregationService::TrackMinutesPlayed(MinutesPlayedModel minutesPlayedModel,
                                                       CancellationToken ct,
                                                       std::weak_ptr<int> alive) {
    LogMessage(
        _logger,
        "Starting to track minutes played starting from " + Shared::ToJson(minutesPlayedModel),
        TARN_CALLER);
    while (!ct.IsCancellationRequested()) {
        // Counts ticks and does not read the clock. A record stored at 60, from a run that ended
        // before the next save, skips this loop and completes its minute at once.
        while (minutesPlayedModel.SecondsPlayedThisMinute < 60) {
            co_await Shared::Delay(1000, ct);
            if (alive.expired())
                co_return;
            ++minutesPlayedModel.SecondsPlayedThisMinute;
            co_await SaveMinutes(minutesPlayedModel, ct, false);
            if (alive.expired())
                co_return;
        }
        // Both fields change before the save, so one record carries the new minute with its
        // seconds at zero: 60 seconds and 4 minutes become 0 and 5, and 5 is reported.
        minutesPlayedModel.SecondsPlayedThisMinute = 0;
        ++minutesPlayedModel.MinutesPlayed;
        AnalyticsEvents::MinutesPlayed(*this, minutesPlayedModel.MinutesPlayed);
        SetPlayerProperty("MinutesPlayed", minutesPlayedModel.MinutesPlayed);
        co_await SaveMinutes(minutesPlayedModel, ct, false);
        if (alive.expired())
            co_return;
    }
}

}  // namespace Tarn::Services
