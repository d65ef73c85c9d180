/*
 * Maps each player property to a fixed text key and passes the value straight to the given
 * aggregation service. The functions are stateless and independent, so they can be called in any
 * order. Counts and revenues are sent exactly as received: nothing is accumulated here, so the
 * caller passes the current total, not an increment.
 */
#include "analytics/events/AnalyticsPlayerProperties.h"

#include <string>

namespace Tarn::Services {

void AnalyticsPlayerProperties::SetRemainingFuel(Service& service, float remainingFuel) {
    service.SetPlayerProperty("RemainingFuel", remainingFuel);
}

void AnalyticsPlayerProperties::SetRemainingCanisters(Service& service, float remainingCanisters) {
    service.SetPlayerProperty("RemainingCanisters", remainingCanisters);
}

void AnalyticsPlayerProperties::SetCurrentlySelectedCar(Service& service,
                                                        std::string_view carName) {
    // The view is copied into an owned string, so the value handed over does not depend on the
    // caller's buffer staying alive.
    service.SetPlayerProperty("CurrentlySelectedCar", std::string(carName));
}

void AnalyticsPlayerProperties::SetGraphicsSettings(Service& service,
                                                    std::string_view graphicsSettings) {
    service.SetPlayerProperty("GraphicsSettings", std::string(graphicsSettings));
}

void AnalyticsPlayerProperties::SetCurrentLevelUnlocked(Service& service,
                                                        std::int32_t levelNumber) {
    service.SetPlayerProperty("CurrentLevelUnlocked", levelNumber);
}

void AnalyticsPlayerProperties::SetControllerSettings(Service& service,
                                                      std::string_view controllerSettings) {
    service.SetPlayerProperty("ControllerSettings", std::string(controllerSettings));
}

void AnalyticsPlayerProperties::SetRewardedAdsOffered(Service& service,
                                                      std::int32_t rewardedAdsOffered) {
    service.SetPlayerProperty("RewardedAdsOffered", rewardedAdsOffered);
}

void AnalyticsPlayerProperties::SetRewardedAdsCompleted(Service& service,
                                                        std::int32_t rewardedAdsCompleted) {
    service.SetPlayerProperty("RewardedAdsCompleted", rewardedAdsCompleted);
}

void AnalyticsPlayerProperties::SetRewardedAdsTotalRevenue(Service& service, double totalRevenue) {
    // The key is shorter than the method name, so a search for the reported property must use the
    // key text.
    service.SetPlayerProperty("RewAdsTotalRevenue", totalRevenue);
}

void AnalyticsPlayerProperties::SetInterstitialAdsTotalRevenue(Service& service,
                                                               double totalRevenue) {
    // Spelled out like the method name, this key would have 27 characters, over the Firebase
    // adapter's 24 for user property keys; the short form has 18.
    service.SetPlayerProperty("IntAdsTotalRevenue", totalRevenue);
}

void AnalyticsPlayerProperties::SetTotalRevenue(Service& service, double totalRevenue) {
    // This total is not derived from the rewarded and interstitial revenues set above; the caller
    // keeps the three consistent.
    service.SetPlayerProperty("TotalRevenue", totalRevenue);
}

void AnalyticsPlayerProperties::SetInterstitialAdsCompleted(Service& service,
                                                            std::int32_t interstitialAdsCompleted) {
    // The key is exactly 24 characters long, the most the Firebase adapter passes uncut.
    service.SetPlayerProperty("InterstitialAdsCompleted", interstitialAdsCompleted);
}

void AnalyticsPlayerProperties::SetCurrentCoins(Service& service, std::int32_t currentCoins) {
    service.SetPlayerProperty("CurrentCoin", currentCoins);
}

}  // namespace Tarn::Services
