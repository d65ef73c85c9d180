/*
 * Passes a banner's load and destroy calls on to the running ad network.
 */
#include "sdk/ads/BannerView.h"

#include "foundation/logging/PlatformLog.h"
#include "sdk/ads/AdNetwork.h"

namespace Sdk::Ads {

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : _adUnitId(std::move(adUnitId)), _size(size), _position(position) {}

void BannerView::LoadAd(const AdRequest&) {
    if (_destroyed)
        return;
    AdNetwork* network = AdNetwork::TryCurrent();
    if (!network) {
        Tarn::Shared::PlatformLog::Error("Ads: the ad network is not running; the banner load is dropped");
        return;
    }
    // The view must be owned by a shared_ptr, or shared_from_this throws.
    network->LoadBanner(shared_from_this());
}

void BannerView::Destroy() {
    if (_destroyed)
        return;
    // Set before Release, so a repeated or nested Destroy returns at once.
    _destroyed = true;
    _loaded = false;
    if (auto* network = AdNetwork::TryCurrent())
        network->Release(*this);
}

}  // namespace Sdk::Ads
