/*
 * Connects full-screen ads to the running ad network. Both Load functions go through one template,
 * which requests the format and hands the result back as the matching ad type. Showing and
 * destroying pass the ad itself to the network. The network is looked up afresh on each call, so
 * an ad object may outlive it.
 */
#include "sdk/ads/FullScreenAd.h"

#include "foundation/logging/PlatformLog.h"
#include "sdk/ads/AdNetwork.h"

namespace Sdk::Ads {

namespace {

// Loads through the running network; without one there is nothing to serve
// or to call back from, and the request is dropped with an error line.
template <class Ad>
void LoadFullScreenAd(AdFormat format, const std::string& adUnitId,
                      typename Ad::LoadCallback done) {
    AdNetwork* network = AdNetwork::TryCurrent();
    if (!network) {
        Tarn::Shared::PlatformLog::Error(std::string("Ads: the ad network is not running; the ") +
                                         AdFormatName(format) + " load is dropped");
        return;
    }
    // The network calls back with the base type. The cast down is unchecked, so the format and the
    // template argument must name the same kind of ad. A null ad stays null through the cast, and
    // an empty callback is skipped.
    network->LoadFullScreen(format, adUnitId,
                            [done = std::move(done)](std::shared_ptr<FullScreenAd> ad,
                                                     const LoadAdError* error) {
                                if (done)
                                    done(std::static_pointer_cast<Ad>(std::move(ad)), error);
                            });
}

}  // namespace

FullScreenAd::FullScreenAd(AdFormat format, ResponseInfo response)
    : _format(format), _response(std::move(response)) {}

bool FullScreenAd::CanShowAd() const {
    return !_shown && !_destroyed && AdNetwork::TryCurrent() != nullptr;
}

void FullScreenAd::Destroy() {
    if (_destroyed)
        return;
    // Marked first, so a second call does nothing; without a network the flag is the only effect.
    _destroyed = true;
    if (auto* network = AdNetwork::TryCurrent())
        network->Release(*this);
}

void FullScreenAd::ShowFullScreen(std::function<void(const Reward&)> onReward) {
    AdNetwork* network = AdNetwork::TryCurrent();
    if (!network) {
        Tarn::Shared::PlatformLog::Error("Ads: cannot show an ad, the ad network is not running");
        return;
    }
    // Needs an ad owned by a shared_ptr, or shared_from_this throws.
    network->Show(shared_from_this(), std::move(onReward));
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
    LoadFullScreenAd<AppOpenAd>(AdFormat::AppOpen, adUnitId, std::move(done));
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadCallback done) {
    LoadFullScreenAd<RewardedAd>(AdFormat::Rewarded, adUnitId, std::move(done));
}

}  // namespace Sdk::Ads
