#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Sdk::Ads {
class AppOpenAd;
}
class GoogleBannerAdsManager;
class GoogleRewardedAdsManager;

// Starts the ads SDK when it starts, then loads the banner, the rewarded ad
// and the one app-open ad of the run. The host asks for the app-open ad once
// the game has loaded (ShowAppOpenAd); when it has not arrived by then, it is
// shown the moment it does. Every step goes to the platform log.
class GoogleAppOpenAdsManager : public Engine::Component {
public:
    explicit GoogleAppOpenAdsManager(std::string adUnitId = {}) : _adUnitId(std::move(adUnitId)) {}

    // The placements that the SDK start loads; when left empty, the ones on
    // the same object are used.
    Engine::Ref<GoogleBannerAdsManager> BannerAds;
    Engine::Ref<GoogleRewardedAdsManager> RewardedAds;

    // A show was asked for before an ad was ready: the next one that loads
    // is shown at once. Never cleared.
    bool PassFirstTrigger = false;

    void Start() override;
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    bool IsAdAvailable() const { return _appOpenAd != nullptr; }

    const std::string& AdUnitId() const { return _adUnitId; }
    const std::shared_ptr<Sdk::Ads::AppOpenAd>& HeldAd() const { return _appOpenAd; }

private:
    void OnInitialized();

    std::string _adUnitId;
    std::shared_ptr<Sdk::Ads::AppOpenAd> _appOpenAd;
};
