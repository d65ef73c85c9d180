/*
 * Puts the ads marker and the three placements on one host object and wires the app-open placement
 * to the other two, since it is the one that starts their loading. The caller gets references,
 * while the components belong to the host.
 */
#include "ads/AdPlacements.h"

#include "ads/AdManager.h"
#include "ads/GoogleAppOpenAdsManager.h"
#include "ads/GoogleBannerAdsManager.h"
#include "ads/GoogleRewardedAdsManager.h"
#include "engine/core/GameObject.h"

AdPlacements AddAdPlacements(Engine::GameObject& host, const Sdk::Ads::AdUnitIds& adUnits) {
    host.AddComponent<AdManager>();
    AdPlacements placements;
    auto& banner = host.AddComponent<GoogleBannerAdsManager>(adUnits.Banner);
    auto& rewarded = host.AddComponent<GoogleRewardedAdsManager>(adUnits.Rewarded);
    auto& appOpen = host.AddComponent<GoogleAppOpenAdsManager>(adUnits.AppOpen);
    // Set before returning, so that the app-open placement already knows both when its
    // initialization callback runs.
    appOpen.BannerAds = Engine::Ref<GoogleBannerAdsManager>(banner);
    appOpen.RewardedAds = Engine::Ref<GoogleRewardedAdsManager>(rewarded);
    placements.AppOpen = Engine::Ref<GoogleAppOpenAdsManager>(appOpen);
    placements.Banner = Engine::Ref<GoogleBannerAdsManager>(banner);
    placements.Rewarded = Engine::Ref<GoogleRewardedAdsManager>(rewarded);
    return placements;
}
