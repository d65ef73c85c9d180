/*
 * Starts the ads SDK and, once that reports back, loads the banner, the rewarded ad and its own
 * app-open ad. Loading and showing may happen in either order: a show request that finds no ad
 * ready is remembered in PassFirstTrigger, and the load callback then shows the ad on arrival.
 * Both SDK callbacks hold a checked reference instead of a bare pointer to the placement.
 */
#include "ads/GoogleAppOpenAdsManager.h"

#include "ads/GoogleBannerAdsManager.h"
#include "ads/GoogleRewardedAdsManager.h"
#include "foundation/logging/PlatformLog.h"
#include "sdk/ads/FullScreenAd.h"
#include "sdk/ads/MobileAds.h"

using Tarn::Shared::PlatformLog;

void GoogleAppOpenAdsManager::Start() {
    PlatformLog::Info("Initialize Initialize Initialize");
    // The callback may come after this placement is gone (its object
    // destroyed): it holds a reference that then tests false.
    Engine::Ref<GoogleAppOpenAdsManager> self(this);
    Sdk::Ads::MobileAds::Initialize([self](const Sdk::Ads::InitializationStatus&) {
        if (auto* placement = self.Get())
            placement->OnInitialized();
    });
}

void GoogleAppOpenAdsManager::OnInitialized() {
    PlatformLog::Info("FINISH Initialize FINISH Initialize FINISH Initialize");
    // References set from outside win; without them the placement looks for its siblings on its
    // own object, and one that is not found is skipped.
    GoogleBannerAdsManager* banner =
        BannerAds.IsSet() ? BannerAds.Get() : GetComponent<GoogleBannerAdsManager>();
    GoogleRewardedAdsManager* rewarded =
        RewardedAds.IsSet() ? RewardedAds.Get() : GetComponent<GoogleRewardedAdsManager>();
    if (banner)
        banner->LoadAd();
    if (rewarded)
        rewarded->LoadRewardedAd();
    LoadAppOpenAd();
}

void GoogleAppOpenAdsManager::LoadAppOpenAd() {
    // The old ad is destroyed before a new one is requested, so if the load fails the placement is
    // left with no ad.
    if (_appOpenAd) {
        _appOpenAd->Destroy();
        _appOpenAd = nullptr;
    }
    PlatformLog::Info("Loading the app open ad.");
    Engine::Ref<GoogleAppOpenAdsManager> self(this);
    Sdk::Ads::AppOpenAd::Load(
        _adUnitId, Sdk::Ads::AdRequest{},
        [self](std::shared_ptr<Sdk::Ads::AppOpenAd> ad, const Sdk::Ads::LoadAdError* error) {
            // The error may be null even when no ad came, so its text is read only if it is there.
            if (!ad || error) {
                PlatformLog::Error("app open ad failed to load an ad with error : " +
                                   (error ? error->ToString() : std::string()));
                return;
            }
            auto* placement = self.Get();
            if (!placement) {
                // With the placement gone nobody would keep this ad, so it is released here.
                ad->Destroy();
                return;
            }
            PlatformLog::Info("App open ad loaded with response : " +
                              ad->GetResponseInfo().ToString());
            placement->_appOpenAd = std::move(ad);
            if (placement->PassFirstTrigger)
                placement->ShowAppOpenAd();
        });
}

void GoogleAppOpenAdsManager::ShowAppOpenAd() {
    if (_appOpenAd && _appOpenAd->CanShowAd()) {
        PlatformLog::Info("Showing app open ad.");
        _appOpenAd->Show();
        return;
    }
    PlatformLog::Error("App open ad is not ready yet.");
    PassFirstTrigger = true;
}
