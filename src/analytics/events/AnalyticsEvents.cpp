/*
 * Builds the parameter map of each analytics event and passes it to the service's SendEvent under
 * a fixed event name. Small helpers give the values a common form: owned texts, whole-number
 * durations, epoch times, and joined lists cut into pieces. Methods that return bool pass on
 * SendEvent's answer, while the void ones ignore it. The Create methods build a map without
 * sending it. State between calls exists in two places: static timestamp maps that throttle the
 * ad-load events, and the settings store where FirstTimeEver leaves its flags.
 */
#include "analytics/events/AnalyticsEvents.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "foundation/logging/PlatformLog.h"
#include "foundation/time/Clock.h"
#include "foundation/util/KorinExtensions.h"
#include "foundation/util/TovinExtensions.h"

namespace Tarn::Services {
namespace {

using Shared::DateTime;

std::int32_t WholeSeconds(AnalyticsEvents::Seconds span) {
    return Shared::TovinExtensions::Round(span.count());
}

std::int32_t WholeMilliseconds(AnalyticsEvents::Milliseconds span) {
    return Shared::TovinExtensions::Round(span.count());
}

std::int64_t EpochMilliseconds(const DateTime& time) {
    return Shared::TovinExtensions::ToEpochMilliseconds(time);
}

std::shared_ptr<ParameterMap> Map(std::initializer_list<ParameterMap::Entry> entries) {
    return std::make_shared<ParameterMap>(entries);
}

// Copies the view, so the map does not depend on the caller's buffer, which may be gone when the
// event is used.
std::string Text(std::string_view text) {
    return std::string(text);
}

// Fixed two-decimal text with a point, whatever the locale (fmt ignores it).
std::string TwoDecimals(float value) {
    // 3.14159 gives 3.14 and 7 gives 7.00, so every coordinate has the same number of decimals.
    return fmt::format("{:.2f}", value);
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes before each part but the first, so there is none at either end: 3, 7
        // and 12 give 3;7;12, and an empty list gives empty text.
        if (i > 0)
            out += ';';
        out += parts[i];
    }
    return out;
}

// The pieces are numbered from 0 under the prefix, as in TrackingDataX_0 and TrackingDataX_1. The
// split goes by length and not by separator, so a number can be cut in two; a reader has to join
// the pieces in number order before splitting at the semicolons.
void AddPieces(ParameterMap& map, std::string_view keyPrefix, const std::string& text) {
    int counter = 0;
    for (auto piece :
         Shared::TovinExtensions::SplitByLength(text, AnalyticsEvents::TrackingPieceLength)) {
        map.Add(fmt::format("{}{}", keyPrefix, counter++), std::move(piece));
    }
}

}  // namespace

void AnalyticsEvents::ReviewPopupShown(Service& service, std::string_view popupSource) {
    service.SendEvent("ReviewPopupShown", Map({{"PopupSource", Text(popupSource)}}));
}

void AnalyticsEvents::GameLiked(Service& service, bool likedGame, std::string_view popupSource) {
    service.SendEvent("GameLiked",
                      Map({{"LikedGame", likedGame}, {"PopupSource", Text(popupSource)}}));
}

void AnalyticsEvents::ReviewLinkPressed(Service& service, bool pressedLink,
                                        std::string_view popupSource) {
    service.SendEvent("ReviewLinkPressed",
                      Map({{"PressedLink", pressedLink}, {"PopupSource", Text(popupSource)}}));
}

std::shared_ptr<ParameterMap> AnalyticsEvents::CreateReviewFeedbackParameters(
    std::optional<std::string> feedback, std::string_view popupSource) {
    auto map = std::make_shared<ParameterMap>();
    int counter = 0;
    for (auto piece :
         Shared::KorinExtensions::SplitInParts(std::move(feedback), FeedbackPartLength)) {
        // Text past the last allowed part is dropped. The test comes before Add, so with a limit
        // of 3 the keys would be FeedbackPart0, FeedbackPart1 and FeedbackPart2.
        if (counter == MaxFeedbackParts)
            break;
        map->Add(fmt::format("FeedbackPart{}", counter++), std::move(piece));
    }
    // Added after the loop, so the map carries the source even when the feedback gave no parts.
    map->Add("PopupSource", Text(popupSource));
    return map;
}

void AnalyticsEvents::ReviewFeedbackSubmitted(Service& service, std::optional<std::string> feedback,
                                              std::string_view popupSource) {
    service.SendEvent("ReviewFeedbackSubmitted",
                      CreateReviewFeedbackParameters(std::move(feedback), popupSource));
}

void AnalyticsEvents::ReviewFeedbackNotSubmitted(Service& service, std::string_view popupSource) {
    service.SendEvent("ReviewFeedbackNotSubmitted", Map({{"PopupSource", Text(popupSource)}}));
}

void AnalyticsEvents::MinutesPlayed(Service& service, std::int32_t minutesPlayed) {
    service.SendEvent("MinutesPlayed", Map({{"MinutesPlayed", minutesPlayed}}));
}

void AnalyticsEvents::PrivacyPolicyAccepted(Service& service) {
    service.SendEvent("PrivacyPolicyAccepted", nullptr);
}

void AnalyticsEvents::AdLoadStarted(Service& service, std::string_view adType,
                                    std::string_view adPlacementId) {
    // The throttle goes by ad type alone: two placements of the same type share one interval, and
    // a second event within it is dropped without a log line.
    if (!CanSendAdLoadEvent(adType, AdLoadStartedTimestamp()))
        return;
    service.SendEvent("AdLoadStarted",
                      Map({{"AdType", Text(adType)}, {"PlacementId", Text(adPlacementId)}}));
}

void AnalyticsEvents::AdLoadEnded(Service& service, std::string_view adType,
                                  std::string_view adPlacementId, Milliseconds loadTime,
                                  std::int32_t sessionTotalAdLoadStarts, bool wasSuccessful,
                                  std::string_view failureReason) {
    // Ended events have their own timestamps, so a started event does not hold back the ended
    // event that follows it. The session total is the caller's count, and events dropped here do
    // not lower it.
    if (!CanSendAdLoadEvent(adType, AdLoadEndedTimestamp()))
        return;
    service.SendEvent("AdLoadEnded", Map({{"AdType", Text(adType)},
                                          {"PlacementId", Text(adPlacementId)},
                                          {"LoadTime", WholeMilliseconds(loadTime)},
                                          {"SessionTotalAdLoadStarts", sessionTotalAdLoadStarts},
                                          {"WasSuccessful", wasSuccessful},
                                          {"FailureReason", Text(failureReason)}}));
}

void AnalyticsEvents::AdShowStarted(Service& service, std::string_view adType,
                                    std::string_view adPlacementId, std::string_view adPosition) {
    // The position key of the two ad-show events ends in a blank, as the
    // dashboards expect it.
    service.SendEvent("AdShowStarted", Map({{"AdType", Text(adType)},
                                            {"PlacementId", Text(adPlacementId)},
                                            {"AdPosition ", Text(adPosition)}}));
}

void AnalyticsEvents::RewardedAdOffered(Service& service, std::string_view adPlacementId,
                                        std::string_view adPosition) {
    // The position key here has no blank at its end, unlike that of AdShowStarted and AdShowEnded.
    service.SendEvent("RewardedAdOffered", Map({{"PlacementId", Text(adPlacementId)},
                                                {"AdPosition", Text(adPosition)}}));
}

void AnalyticsEvents::LevelStarted(Service& service, std::int32_t levelNumber,
                                   std::string_view selectedCar) {
    service.SendEvent("LevelStarted",
                      Map({{"LevelNumber", levelNumber}, {"SelectedCar", Text(selectedCar)}}));
}

void AnalyticsEvents::PerformanceEvent(Service& service, std::int32_t levelNumber, float averageFps,
                                       float low1Fps, float low5Fps) {
    service.SendEvent("PerformanceEvent", Map({{"LevelNumber", levelNumber},
                                               {"AverageFPS", averageFps},
                                               {"Low1FPS", low1Fps},
                                               {"Low5FPS", low5Fps}}));
}

// Many neighbouring arguments share a type, so a swapped pair still compiles; check calls against
// this signature and not against the map, whose order differs: hasAlreadyClearedLevel comes before
// victory here and after it there.
void AnalyticsEvents::LevelEnded(Service& service, std::int32_t levelNumber,
                                 bool hasAlreadyClearedLevel, std::string_view selectedCar,
                                 bool victory, Seconds timeSpent, std::int32_t timesCarCrashed,
                                 std::int32_t topSpeedKmh, std::int32_t averageSpeedKmh,
                                 float distanceTraveledMeters, std::int32_t timesChangedToReverse,
                                 float distanceTraveledMetersInReverse,
                                 std::int32_t destructiblesHit, std::int32_t mayhemScore,
                                 std::int32_t extraCash) {
    service.SendEvent("LevelEnded",
                      Map({{"LevelNumber", levelNumber},
                           {"SelectedCar", Text(selectedCar)},
                           {"Victory", victory},
                           {"HasAlreadyClearedLevel", hasAlreadyClearedLevel},
                           {"TimeSpent", WholeSeconds(timeSpent)},
                           {"TimesCarCrashed", timesCarCrashed},
                           {"TopSpeedKmh", topSpeedKmh},
                           {"AverageSpeedKmh", averageSpeedKmh},
                           {"DistanceTraveledMeters", distanceTraveledMeters},
                           {"TimesChangedToReverse", timesChangedToReverse},
                           {"DistanceTraveledMetersInReverse", distanceTraveledMetersInReverse},
                           {"DestructiblesHit", destructiblesHit},
                           {"MayhemScore", mayhemScore},
                           {"ExtraCash", extraCash}}));
}

void AnalyticsEvents::AdShowEnded(Service& service, std::string_view adType,
                                  std::string_view adPlacementId, std::string_view adPosition,
                                  bool wasSuccessful, double revenue,
                                  std::string_view failureReason) {
    // The failure reason is sent on success too, so the map has the same six keys either way.
    service.SendEvent("AdShowEnded", Map({{"AdType", Text(adType)},
                                          {"PlacementId", Text(adPlacementId)},
                                          {"AdPosition ", Text(adPosition)},
                                          {"WasSuccessful", wasSuccessful},
                                          {"Revenue", revenue},
                                          {"FailureReason", Text(failureReason)}}));
}

void AnalyticsEvents::AdsInitialized(Service& service, bool wasSuccessful) {
    service.SendEvent("AdsInitialized", Map({{"WasSuccessful", wasSuccessful}}));
}

void AnalyticsEvents::GameLoaded(Service& service, Milliseconds loadTime) {
    service.SendEvent("GameLoaded", Map({{"LoadTime", WholeMilliseconds(loadTime)}}));
}

void AnalyticsEvents::QuitGameLoading(Service& service, Milliseconds loadTime) {
    service.SendEvent("QuitGameLoading", Map({{"LoadTime", WholeMilliseconds(loadTime)}}));
}

bool AnalyticsEvents::PlayerLoggedIn(Service& service) {
    return service.SendEvent("PlayerLoggedIn", nullptr);
}

bool AnalyticsEvents::PlayerAccountCreated(Service& service, const DateTime& timeCreated) {
    return service.SendEvent("PlayerAccountCreated",
                             Map({{"TimeCreated", EpochMilliseconds(timeCreated)}}));
}

bool AnalyticsEvents::Purchased(Service& service, std::string_view itemId, float price,
                                std::string_view currency) {
    // These keys are lower case, unlike those of the other events here; a key is part of what is
    // sent, so renaming one changes the data.
    return service.SendEvent(
        "Purchased",
        Map({{"item_id", Text(itemId)}, {"price", price}, {"currency", Text(currency)}}));
}

bool AnalyticsEvents::SessionStarted(Service& service, const DateTime& sessionStart) {
    return service.SendEvent("SessionStarted",
                             Map({{"SessionStartTime", EpochMilliseconds(sessionStart)}}));
}

bool AnalyticsEvents::ProductPurchasedWithInGameCurrency(Service& service,
                                                         std::string_view productId,
                                                         std::string_view resourceId,
                                                         std::int32_t amount) {
    return service.SendEvent("ProductPurchasedWithInGameCurrency",
                             Map({{"ProductId", Text(productId)},
                                  {"Amount", amount},
                                  {"ResourceId", Text(resourceId)}}));
}

bool AnalyticsEvents::ResourceSpent(Service& service, std::string_view currencyId,
                                    std::int32_t amount, std::string_view spendTarget,
                                    std::string_view origin) {
    return service.SendEvent("ResourceSpent", Map({{"ResourceId", Text(currencyId)},
                                                   {"Amount", amount},
                                                   {"SpendTarget", Text(spendTarget)},
                                                   {"Origin", Text(origin)}}));
}

bool AnalyticsEvents::ResourceGained(Service& service, std::string_view currencyId,
                                     std::int32_t amount, std::string_view gainedSource,
                                     std::string_view origin) {
    return service.SendEvent("ResourceGained", Map({{"ResourceId", Text(currencyId)},
                                                    {"Amount", amount},
                                                    {"GainedSource", Text(gainedSource)},
                                                    {"Origin", Text(origin)}}));
}

bool AnalyticsEvents::LeaveCoreToMenu(Service& service, std::int32_t levelNumber,
                                      std::string_view origin) {
    return service.SendEvent("LeaveCoreToMenu",
                             Map({{"LevelNumber", levelNumber}, {"Origin", Text(origin)}}));
}

bool AnalyticsEvents::FirstTimeEver(Service& service, Engine::ISettingsStore& store,
                                    std::string_view action) {
    // Each action gets its own stored key: the action Jump is kept as FirstTimeEver_Jump. The test
    // below looks at the key's presence, not at its value.
    const std::string key = "FirstTimeEver_" + std::string(action);
    if (store.HasKey(key))
        return false;
    // Stored before the event is sent, so while the store keeps the key an action is reported at
    // most once, whatever SendEvent returns. A false result means either an action seen before or
    // a false answer from the service.
    store.SetInt(key, 1);
    return service.SendEvent("FirstTimeEver", Map({{"Action", Text(action)}}));
}

std::shared_ptr<ParameterMap> AnalyticsEvents::CreateLevelTrackingParameters(
    std::int32_t levelNumber, float samplingDelaySeconds,
    std::span<const Engine::Vector3> positions) {
    // Thin the path: keep a point only once it is far enough from the last kept one.
    std::vector<std::pair<std::size_t, Engine::Vector3>> samples;
    // Starts at the origin and not at the first position, so leading points closer to the origin
    // than TrackingMinimumDistance are dropped. With no positions, or none that far out, the lists
    // stay empty.
    Engine::Vector3 reference = Engine::Vector3::Zero();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The distance is taken to the last kept point and not to the previous one, so slow
        // movement still adds up. With a minimum of 2, points at 0, 1.5, 3 and 4 along one axis
        // keep only 3: 1.5 is too near the origin, and 4 is only 1 away from 3.
        if (Engine::Vector3::Distance(positions[i], reference) < TrackingMinimumDistance)
            continue;
        // The index in the original list is kept, so gaps in the numbers show where points were
        // left out.
        samples.emplace_back(i, positions[i]);
        reference = positions[i];
    }
    // Past the limit the oldest samples go and the end of the path stays. The size test keeps the
    // unsigned subtraction from wrapping: with a limit of 100, 130 samples would start at 30, and
    // 80 samples at 0 instead of at a huge number.
    std::size_t first =
        samples.size() > MaxTrackingSamples ? samples.size() - MaxTrackingSamples : 0;

    std::vector<std::string> indexes, xs, zs;
    // The three lists grow together, so entry n of each belongs to the same sample. The y value is
    // not sent.
    for (std::size_t i = first; i < samples.size(); ++i) {
        indexes.push_back(std::to_string(samples[i].first));
        xs.push_back(TwoDecimals(samples[i].second.x));
        zs.push_back(TwoDecimals(samples[i].second.z));
    }

    auto map = std::make_shared<ParameterMap>();
    map->Add("LevelNumber", levelNumber);
    map->Add("SamplingDelaySeconds", samplingDelaySeconds);
    AddPieces(*map, "TrackingDataIndex_", Join(indexes));
    AddPieces(*map, "TrackingDataX_", Join(xs));
    AddPieces(*map, "TrackingDataZ_", Join(zs));
    return map;
}

bool AnalyticsEvents::LevelTracking(Service& service, std::int32_t levelNumber,
                                    float samplingDelaySeconds,
                                    std::span<const Engine::Vector3> positions) {
    auto map = CreateLevelTrackingParameters(levelNumber, samplingDelaySeconds, positions);
    // The count varies with the path because of the numbered pieces. It is read before the move on
    // the next line, which empties the pointer.
    Shared::PlatformLog::Info(fmt::format("LevelTracking: Sending {} parameters", map->Count()));
    return service.SendEvent("LevelTracking", std::move(map));
}

bool AnalyticsEvents::ViewChanged(Service& service, std::string_view originWindowType,
                                  std::string_view targetWindowType, const DateTime& showTime,
                                  const DateTime& closeTime) {
    Milliseconds spent(closeTime.ToUniversalTime().Ticks - showTime.ToUniversalTime().Ticks);
    return service.SendEvent("ViewChanged", Map({{"OriginWindow", Text(originWindowType)},
                                                 {"TargetWindow", Text(targetWindowType)},
                                                 {"OpenTime", EpochMilliseconds(showTime)},
                                                 {"CloseTime", EpochMilliseconds(closeTime)},
                                                 {"TimeSpent", WholeMilliseconds(spent)}}));
}

std::shared_ptr<ParameterMap> AnalyticsEvents::CreateMergeItemDiscoveredParameters(
    std::string_view itemTypeId) {
    return Map({{"ItemTypeId", Text(itemTypeId)}});
}

bool AnalyticsEvents::MergeItemDiscovered(Service& service, std::string_view itemTypeId) {
    return service.SendEvent("MergeItemDiscovered",
                             CreateMergeItemDiscoveredParameters(itemTypeId));
}

bool AnalyticsEvents::CanSendAdLoadEvent(std::string_view adType, TimestampMap& dict) {
    const DateTime now = Shared::Clock::UtcNow();
    auto it = dict.find(adType);
    // An ad type seen for the first time always passes.
    if (it != dict.end() && now.TotalSecondsSince(it->second) < IntervalSeconds)
        return false;
    // The time is stored only when the event passes, so dropped events do not prolong the wait.
    // With an interval of 10 seconds, events at 0, 6, 9 and 12 let 0 and 12 through, since 12 is
    // measured from 0 and not from 9.
    dict.insert_or_assign(std::string(adType), now);
    return true;
}

AnalyticsEvents::TimestampMap& AnalyticsEvents::AdLoadStartedTimestamp() {
    // Created on first use and kept for the whole run, so the throttle is shared by every service
    // passed in. Nothing locks the map, so calls have to come one at a time.
    static TimestampMap map;
    return map;
}

AnalyticsEvents::TimestampMap& AnalyticsEvents::AdLoadEndedTimestamp() {
    static TimestampMap map;
    return map;
}

// After this the next started and the next ended event of each ad type pass at once, as if the
// type had not been seen before.
void AnalyticsEvents::ResetAdLoadThrottles() {
    AdLoadStartedTimestamp().clear();
    AdLoadEndedTimestamp().clear();
}

}  // namespace Tarn::Services
