#pragma once

#include <functional>

#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

// Starting the ads SDK.
class MobileAds {
public:
    // Starts the network with its configured application identifier;
    // `onComplete` runs on the main loop with the status (not ready when the
    // application identifier is not of the network's form; loads are served
    // either way).
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
};

}  // namespace Sdk::Ads
