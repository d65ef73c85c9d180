#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "meta/review/ReviewConfig.h"
#include "sdk/ads/AdNetworkOptions.h"
#include "sdk/attribution/AttributionConfig.h"

// A services configuration that cannot be used: "services.json: ads.AppOpen.FillRate ...".
class ServicesConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The outside services' configuration, content/services.json: read once and
// each section handed to the part that owns it ("ads" to the local ad
// network, "attribution" to the attribution receiver, "review" to the review
// prompt, "host" to the services host).
//
//   "host": { "PrivacyPolicyLink": "https://..." }
struct ServicesConfig {
    static constexpr const char* FileName = "services.json";

    Sdk::Ads::AdNetworkOptions Ads;
    Sdk::AttributionConfig Attribution;
    Tarn::Services::ReviewConfig Review;
    // The page the privacy panel's link button opens.
    std::string PrivacyPolicyLink;

    // Reads <contentDir>/services.json. A file that is missing, unreadable or
    // not JSON, or a section that breaks its rules, throws
    // ServicesConfigError naming the file and the field.
    static ServicesConfig Load(const std::filesystem::path& contentDir);
    // The same over a document already read; `file` names it in errors.
    static ServicesConfig Parse(const std::string& text, const std::string& file);
};
