#pragma once

#include <cstdint>
#include <string_view>

#include "analytics/services/IAnalyticsAggregationService.h"

namespace Tarn::Services {

// The player properties the game sets: one operation per property, each
// setting it once through the aggregation service with a fixed key and type.
// The aggregation service itself sets "MinutesPlayed" and the five identity
// properties (PlayerAnalyticsId, AcquisitionPlatform, CampaignId, AdSetId,
// AdId).
class AnalyticsPlayerProperties {
public:
    using Service = IAnalyticsAggregationService;

    static void SetRemainingFuel(Service& service, float remainingFuel);
    static void SetRemainingCanisters(Service& service, float remainingCanisters);
    static void SetCurrentlySelectedCar(Service& service, std::string_view carName);
    static void SetGraphicsSettings(Service& service, std::string_view graphicsSettings);
    static void SetCurrentLevelUnlocked(Service& service, std::int32_t levelNumber);
    static void SetControllerSettings(Service& service, std::string_view controllerSettings);
    static void SetRewardedAdsOffered(Service& service, std::int32_t rewardedAdsOffered);
    static void SetRewardedAdsCompleted(Service& service, std::int32_t rewardedAdsCompleted);
    static void SetRewardedAdsTotalRevenue(Service& service, double totalRevenue);
    static void SetInterstitialAdsTotalRevenue(Service& service, double totalRevenue);
    static void SetTotalRevenue(Service& service, double totalRevenue);
    static void SetInterstitialAdsCompleted(Service& service,
                                            std::int32_t interstitialAdsCompleted);
    // The key is "CurrentCoin" (singular).
    static void SetCurrentCoins(Service& service, std::int32_t currentCoins);
};

}  // namespace Tarn::Services
