/*
 * Hands the start of the ads SDK to the running ad network; with none running, it logs an error
 * and onComplete is not called.
 */
#include "sdk/ads/MobileAds.h"

#include "foundation/logging/PlatformLog.h"
#include "sdk/ads/AdNetwork.h"

namespace Sdk::Ads {

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    AdNetwork* network = AdNetwork::TryCurrent();
    if (!network) {
        Tarn::Shared::PlatformLog::Error("Ads: cannot start, the ad network is not running");
        return;
    }
    network->Initialize(std::move(onComplete));
}

}  // namespace Sdk::Ads
