#pragma once

#include <cstdint>
#include <string>

#include "sdk/ads/AdTypes.h"

namespace Sdk::Ads {

// How the local network answers requests of one format.
struct AdFormatOptions {
    // Share of loads that fill, 0 to 1; the rest end with a no-fill error.
    double FillRate = 1.0;
    // Game seconds from a load request to its result.
    double LoadLatencySeconds = 0.5;
    // Every load ends with an internal error.
    bool LoadFails = false;
    // Every show fails to open (full-screen formats only).
    bool OpenFails = false;
};

// The ad unit identifiers of the game's three placements, each a publisher
// identifier, a slash and a ten-digit unit number.
struct AdUnitIds {
    std::string AppOpen = "ca-app-pub-0000000000000000/1000000001";
    std::string Banner = "ca-app-pub-0000000000000000/1000000002";
    std::string Rewarded = "ca-app-pub-0000000000000000/1000000003";
};

// Configuration of the local ad network (the "ads" section of
// services.json). Defaults: every format fills after half a second.
struct AdNetworkOptions {
    std::string AppId = "ca-app-pub-0000000000000000~1000000000";
    AdUnitIds AdUnits;
    AdFormatOptions AppOpen;
    AdFormatOptions Banner;
    AdFormatOptions Rewarded;
    // Seed of the draws that decide fills, so a run is repeatable and the
    // game's own random stream is left alone.
    std::uint64_t Seed = 1;

    AdFormatOptions& For(AdFormat format);
    const AdFormatOptions& For(AdFormat format) const;
    // Sets the fill rate of every format (0: no ad ever fills).
    void SetFillRate(double fillRate);
};

// Whether `id` has the network's form: publisher, "/", ten digits.
bool IsValidAdUnitId(const std::string& id);
// Whether `id` has the form of an application identifier: publisher, "~",
// ten digits.
bool IsValidAppId(const std::string& id);

}  // namespace Sdk::Ads
