#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace Sdk::Ads {
class BannerView;
}

// The banner along the top of the screen: created and loaded when the SDK is
// ready, loaded again whenever the main menu or a level screen starts. It
// stays up for the whole run. Every step goes to the platform log.
class GoogleBannerAdsManager : public Engine::Component {
public:
    explicit GoogleBannerAdsManager(std::string adUnitId = {}) : _adUnitId(std::move(adUnitId)) {}

    void LoadAd();
    void CreateBannerView();
    void DestroyBannerView();
    // Attaches the log handlers to the current banner view; every call adds
    // one more set.
    void ListenToAdEvents();

    const std::string& AdUnitId() const { return _adUnitId; }
    const std::shared_ptr<Sdk::Ads::BannerView>& HeldBannerView() const { return _bannerView; }

private:
    std::string _adUnitId;
    std::shared_ptr<Sdk::Ads::BannerView> _bannerView;
};
