#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "analytics/services/IAnalyticsAggregationService.h"
#include "analytics/services/ParameterMap.h"
#include "engine/math/Vector3.h"
#include "engine/settings/ISettingsStore.h"
#include "foundation/time/DateTime.h"

namespace Tarn::Services {

// The event catalogue: one operation per analytics event. Every event name,
// parameter key and unit the game reports is fixed here; gameplay and services
// call only these operations. Parameters are added in the order they are
// listed, which is the order of the map.
//
// Durations are any std::chrono duration; whole seconds and whole milliseconds
// are rounded half to even. Times become epoch milliseconds.
class AnalyticsEvents {
public:
    // Minimum spacing of AdLoadStarted (and separately of AdLoadEnded) per ad type.
    static constexpr float IntervalSeconds = 10.0f;
    // Pieces of review feedback sent at most, and their length.
    static constexpr int FeedbackPartLength = 100;
    static constexpr int MaxFeedbackParts = 5;
    // Length of the pieces of the packed level path, and the samples kept.
    static constexpr int TrackingPieceLength = 100;
    static constexpr std::size_t MaxTrackingSamples = 100;
    // Path points closer than this to the last sample are skipped.
    static constexpr float TrackingMinimumDistance = 0.1f;

    using Seconds = std::chrono::duration<double>;
    using Milliseconds = std::chrono::duration<double, std::milli>;
    using Service = IAnalyticsAggregationService;

    static void ReviewPopupShown(Service& service, std::string_view popupSource);
    static void GameLiked(Service& service, bool likedGame, std::string_view popupSource);
    static void ReviewLinkPressed(Service& service, bool pressedLink, std::string_view popupSource);
    // Sends the first 500 characters of feedback in pieces of 100 (UTF-16
    // units, never cutting a character). An unset feedback raises
    // ArgumentNullException ("str").
    static void ReviewFeedbackSubmitted(Service& service, std::optional<std::string> feedback,
                                        std::string_view popupSource);
    static void ReviewFeedbackNotSubmitted(Service& service, std::string_view popupSource);
    static void MinutesPlayed(Service& service, std::int32_t minutesPlayed);
    static void PrivacyPolicyAccepted(Service& service);
    static void AdLoadStarted(Service& service, std::string_view adType,
                              std::string_view adPlacementId);
    static void AdLoadEnded(Service& service, std::string_view adType,
                            std::string_view adPlacementId, Milliseconds loadTime,
                            std::int32_t sessionTotalAdLoadStarts, bool wasSuccessful,
                            std::string_view failureReason);
    static void AdShowStarted(Service& service, std::string_view adType,
                              std::string_view adPlacementId, std::string_view adPosition);
    static void RewardedAdOffered(Service& service, std::string_view adPlacementId,
                                  std::string_view adPosition);
    static void LevelStarted(Service& service, std::int32_t levelNumber,
                             std::string_view selectedCar);
    static void PerformanceEvent(Service& service, std::int32_t levelNumber, float averageFps,
                                 float low1Fps, float low5Fps);
    static void LevelEnded(Service& service, std::int32_t levelNumber, bool hasAlreadyClearedLevel,
                           std::string_view selectedCar, bool victory, Seconds timeSpent,
                           std::int32_t timesCarCrashed, std::int32_t topSpeedKmh,
                           std::int32_t averageSpeedKmh, float distanceTraveledMeters,
                           std::int32_t timesChangedToReverse,
                           float distanceTraveledMetersInReverse, std::int32_t destructiblesHit,
                           std::int32_t mayhemScore, std::int32_t extraCash);
    static void AdShowEnded(Service& service, std::string_view adType,
                            std::string_view adPlacementId, std::string_view adPosition,
                            bool wasSuccessful, double revenue, std::string_view failureReason);
    static void AdsInitialized(Service& service, bool wasSuccessful);
    static void GameLoaded(Service& service, Milliseconds loadTime);
    static void QuitGameLoading(Service& service, Milliseconds loadTime);
    static bool PlayerLoggedIn(Service& service);
    static bool PlayerAccountCreated(Service& service, const Shared::DateTime& timeCreated);
    static bool Purchased(Service& service, std::string_view itemId, float price,
                          std::string_view currency);
    static bool SessionStarted(Service& service, const Shared::DateTime& sessionStart);
    static bool ProductPurchasedWithInGameCurrency(Service& service, std::string_view productId,
                                                   std::string_view resourceId,
                                                   std::int32_t amount);
    static bool ResourceSpent(Service& service, std::string_view currencyId, std::int32_t amount,
                              std::string_view spendTarget, std::string_view origin);
    static bool ResourceGained(Service& service, std::string_view currencyId, std::int32_t amount,
                               std::string_view gainedSource, std::string_view origin);
    static bool LeaveCoreToMenu(Service& service, std::int32_t levelNumber,
                                std::string_view origin);
    // Sends "FirstTimeEver" once per install for each action; the flag lives in
    // the settings store under "FirstTimeEver_" + action and is set before the
    // send, so a dropped event is not retried.
    static bool FirstTimeEver(Service& service, Engine::ISettingsStore& store,
                              std::string_view action);
    // positions: the car's sampled path, oldest first.
    static bool LevelTracking(Service& service, std::int32_t levelNumber,
                              float samplingDelaySeconds,
                              std::span<const Engine::Vector3> positions);
    // Window names are the short type names of the two views.
    static bool ViewChanged(Service& service, std::string_view originWindowType,
                            std::string_view targetWindowType, const Shared::DateTime& showTime,
                            const Shared::DateTime& closeTime);
    static bool MergeItemDiscovered(Service& service, std::string_view itemTypeId);

    // Map builders of the events that shape their data (public for tests and
    // the catalogue limit check).
    static std::shared_ptr<ParameterMap> CreateMergeItemDiscoveredParameters(
        std::string_view itemTypeId);
    static std::shared_ptr<ParameterMap> CreateReviewFeedbackParameters(
        std::optional<std::string> feedback, std::string_view popupSource);
    static std::shared_ptr<ParameterMap> CreateLevelTrackingParameters(
        std::int32_t levelNumber, float samplingDelaySeconds,
        std::span<const Engine::Vector3> positions);

    // Forgets the ad-load throttle times (the maps otherwise live for the run).
    static void ResetAdLoadThrottles();

private:
    using TimestampMap = std::map<std::string, Shared::DateTime, std::less<>>;
    static bool CanSendAdLoadEvent(std::string_view adType, TimestampMap& dict);
    static TimestampMap& AdLoadStartedTimestamp();
    static TimestampMap& AdLoadEndedTimestamp();
};

}  // namespace Tarn::Services
