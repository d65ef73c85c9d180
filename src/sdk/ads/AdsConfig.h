#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "sdk/ads/AdNetworkOptions.h"

namespace Sdk::Ads {

// An "ads" configuration that cannot be used; the message names the file
// (when there is one) and the field at fault.
class AdsConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the "ads" section of the services configuration (a JSON object):
//   "ads": {
//     "AppId": "<publisher>~<ten digits>",
//     "AdUnits": { "AppOpen": "<publisher>/<ten digits>", "Banner": ..., "Rewarded": ... },
//     "AppOpen":  { "FillRate": 1.0, "LoadLatencySeconds": 0.5, "LoadFails": false, "OpenFails": false },
//     "Banner":   { ... },  "Rewarded": { ... },
//     "Seed": 1
//   }
// Fields left out keep their defaults (AdNetworkOptions), a missing section
// gives the defaults; an unknown field, a value of the wrong kind or out of
// range throws AdsConfigError.
AdNetworkOptions ReadAdsConfig(const nlohmann::json& services);

// Reads the file and its "ads" section; a file that cannot be read or is not
// JSON throws AdsConfigError as well.
AdNetworkOptions LoadAdsConfig(const std::filesystem::path& servicesFile);

}  // namespace Sdk::Ads
