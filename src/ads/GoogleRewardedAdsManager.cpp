/*
 * Holds one rewarded ad at a time and replaces it after use. LoadRewardedAd drops the held ad and
 * requests another; its callback stores the result and registers handlers that call LoadRewardedAd
 * again once the ad is closed or fails to open. A failed load starts no new request, so the
 * placement stays empty until a caller loads again.
 */
#include "ads/GoogleRewardedAdsManager.h"

#include "foundation/logging/PlatformLog.h"
#include "sdk/ads/FullScreenAd.h"

using Tarn::Shared::PlatformLog;

void GoogleRewardedAdsManager::LoadRewardedAd() {
    // The held ad goes before the request, so AdReadyToShow is false until the new ad arrives.
    if (_rewardedAd) {
        _rewardedAd->Destroy();
        _rewardedAd = nullptr;
    }
    PlatformLog::Info("Loading the rewarded ad.");
    // The result may come after this placement is gone: the reference then
    // tests false and the ad is let go.
    Engine::Ref<GoogleRewardedAdsManager> self(this);
    Sdk::Ads::RewardedAd::Load(
        _adUnitId, Sdk::Ads::AdRequest{},
        [self](std::shared_ptr<Sdk::Ads::RewardedAd> ad, const Sdk::Ads::LoadAdError* error) {
            // A missing ad without an error also counts as a failure; the log line then ends with
            // empty text.
            if (!ad || error) {
                PlatformLog::Error("Rewarded ad failed to load an ad with error : " +
                                   (error ? error->ToString() : std::string()));
                return;
            }
            auto* placement = self.Get();
            if (!placement) {
                ad->Destroy();
                return;
            }
            PlatformLog::Info("Rewarded ad loaded with response : " +
                              ad->GetResponseInfo().ToString());
            placement->_rewardedAd = ad;
            placement->RegisterReloadHandler(ad);
        });
}

bool GoogleRewardedAdsManager::AdReadyToShow() const {
    return _rewardedAd && _rewardedAd->CanShowAd();
}

void GoogleRewardedAdsManager::ShowRewardedAd(std::function<void()> OnAdWatched) {
    if (!_rewardedAd) {
        // Nothing to show and no reward to give; the caller may load again.
        PlatformLog::Error("Rewarded ad is not loaded yet; nothing to show.");
        return;
    }
    // The callback is moved into the closure because the reward can come after this method has
    // returned.
    _rewardedAd->Show([OnAdWatched = std::move(OnAdWatched)](const Sdk::Ads::Reward&) {
        // The caller decides what the reward is; the network's is ignored.
        if (OnAdWatched)
            OnAdWatched();
    });
}

void GoogleRewardedAdsManager::RegisterReloadHandler(
    const std::shared_ptr<Sdk::Ads::RewardedAd>& ad) {
    // The handlers capture the placement reference and not the ad, so the ad does not keep itself
    // alive through its own handlers.
    Engine::Ref<GoogleRewardedAdsManager> self(this);
    ad->OnAdFullScreenContentClosed.Add([self] {
        PlatformLog::Info("Rewarded Ad full screen content closed.");
        if (auto* placement = self.Get())
            placement->LoadRewardedAd();
    });
    ad->OnAdFullScreenContentFailed.Add([self](const Sdk::Ads::AdError& error) {
        PlatformLog::Error("Rewarded ad failed to open full screen content with error : " +
                           error.ToString());
        if (auto* placement = self.Get())
            placement->LoadRewardedAd();
    });
}
