#pragma once

#include "engine/core/Ref.h"
#include "sdk/ads/AdNetworkOptions.h"

namespace Engine {
class GameObject;
}
class GoogleAppOpenAdsManager;
class GoogleBannerAdsManager;
class GoogleRewardedAdsManager;

// The three ad placements of the services host.
struct AdPlacements {
    Engine::Ref<GoogleAppOpenAdsManager> AppOpen;
    Engine::Ref<GoogleBannerAdsManager> Banner;
    Engine::Ref<GoogleRewardedAdsManager> Rewarded;
};

// Adds the ads marker and the three placements, each with its ad unit
// identifier, to `host` (the services host's object). When the object
// starts, the app-open placement starts the SDK and loads all three.
AdPlacements AddAdPlacements(Engine::GameObject& host, const Sdk::Ads::AdUnitIds& adUnits);
