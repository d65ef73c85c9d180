#pragma once

#include <memory>
#include <string>

#include "engine/app/Event.h"
#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

// A banner placement: once loaded, a strip along its edge of the screen that
// stays until the view is destroyed; a later load refreshes it. It takes no
// input apart from a press on the strip itself (a click, which opens the
// advertiser's landing card) and leaves game time alone. Events arrive on the
// main loop.
class BannerView final : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView() = default;
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    const std::string& AdUnitId() const { return _adUnitId; }
    AdSize Size() const { return _size; }
    AdPosition Position() const { return _position; }

    // Requests an ad for the view; the result comes as OnBannerAdLoaded or
    // OnBannerAdLoadFailed. A failed refresh keeps the ad already shown.
    void LoadAd(const AdRequest& request);
    // Removes the strip; no event is raised from now on.
    void Destroy();
    bool IsDestroyed() const { return _destroyed; }
    // An ad has loaded into the view (it is on screen).
    bool IsLoaded() const { return _loaded; }
    // The response of the latest ad (empty before the first).
    const ResponseInfo& GetResponseInfo() const { return _response; }

    Engine::Event<> OnBannerAdLoaded;
    Engine::Event<const LoadAdError&> OnBannerAdLoadFailed;
    Engine::Event<const AdValue&> OnAdPaid;
    Engine::Event<> OnAdImpressionRecorded;
    Engine::Event<> OnAdClicked;
    Engine::Event<> OnAdFullScreenContentOpened;
    Engine::Event<> OnAdFullScreenContentClosed;

private:
    friend class AdNetwork;

    std::string _adUnitId;
    AdSize _size;
    AdPosition _position;
    ResponseInfo _response;
    bool _loaded = false;
    bool _destroyed = false;
};

}  // namespace Sdk::Ads
