#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace Sdk::Ads {
class RewardedAd;
}

// The rewarded ad that the level-end screen offers for extra coins. It is
// loaded when the SDK is ready and again after every showing (closed, or
// failed to open). Every step goes to the platform log.
class GoogleRewardedAdsManager : public Engine::Component {
public:
    explicit GoogleRewardedAdsManager(std::string adUnitId = {}) : _adUnitId(std::move(adUnitId)) {}

    void LoadRewardedAd();
    // A rewarded ad is held and the SDK says it can be shown.
    bool AdReadyToShow() const;
    // Shows the held ad; OnAdWatched (when given) runs when the reward is
    // earned, never when the ad is closed before. The caller tests
    // AdReadyToShow first; with no ad held nothing is shown, one error line
    // is logged and no reward is given.
    void ShowRewardedAd(std::function<void()> OnAdWatched);
    void RegisterReloadHandler(const std::shared_ptr<Sdk::Ads::RewardedAd>& ad);

    const std::string& AdUnitId() const { return _adUnitId; }
    // The held ad (the level-end screen's readiness test reads it too).
    const std::shared_ptr<Sdk::Ads::RewardedAd>& HeldAd() const { return _rewardedAd; }

private:
    std::string _adUnitId;
    std::shared_ptr<Sdk::Ads::RewardedAd> _rewardedAd;
};
