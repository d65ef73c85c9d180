/*
 * Turns the services JSON into ad network options and rejects values it cannot use. LoadAdsConfig
 * opens and parses the file, then hands the tree to ReadAdsConfig, which starts from default
 * options and lets the small readers overwrite single fields. A reader leaves its target untouched
 * when the key is absent and calls Fail with the dotted field path when the value is wrong. The
 * first problem throws, so a caller never receives partly read options.
 */
#include "sdk/ads/AdsConfig.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

namespace Sdk::Ads {

namespace {

[[noreturn]] void Fail(const std::string& field, const std::string& problem) {
    throw AdsConfigError(field + ": " + problem);
}

void RequireObject(const nlohmann::json& node, const std::string& field,
                   std::initializer_list<const char*> known) {
    if (!node.is_object())
        Fail(field, "must be an object");
    // Unknown keys are refused because a misspelt one would otherwise look like an absent field
    // and silently leave the default in place.
    for (const auto& [key, value] : node.items()) {
        bool isKnown = false;
        for (const char* k : known)
            isKnown = isKnown || key == k;
        if (!isKnown)
            Fail(field, "unknown field '" + key + "'");
    }
}

void ReadNumber(const nlohmann::json& node, const char* key, const std::string& field,
                double min, double max, double& out) {
    if (!node.contains(key))
        return;
    const auto& v = node.at(key);
    // The type test comes first: asking a non-number for a double would throw the JSON library's
    // own exception in place of AdsConfigError. Both bounds are allowed, so a fill rate of exactly
    // 0 or 1 passes.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min ||
        v.get<double>() > max) {
        std::ostringstream range;
        range << "must be a number from " << min << " to " << max;
        Fail(field + "." + key, range.str());
    }
    out = v.get<double>();
}

void ReadBool(const nlohmann::json& node, const char* key, const std::string& field, bool& out) {
    if (!node.contains(key))
        return;
    if (!node.at(key).is_boolean())
        Fail(field + "." + key, "must be true or false");
    out = node.at(key).get<bool>();
}

void ReadId(const nlohmann::json& node, const char* key, const std::string& field,
            bool (*valid)(const std::string&), const char* form, std::string& out) {
    if (!node.contains(key))
        return;
    const auto& v = node.at(key);
    // The string test guards the conversion in the same way, so the validator sees nothing but
    // text.
    if (!v.is_string() || !valid(v.get<std::string>()))
        Fail(field + "." + key, std::string("must be a text of the form ") + form);
    out = v.get<std::string>();
}

void ReadFormat(const nlohmann::json& ads, const char* key, AdFormatOptions& out) {
    if (!ads.contains(key))
        return;
    const std::string field = std::string("ads.") + key;
    const auto& node = ads.at(key);
    RequireObject(node, field, {"FillRate", "LoadLatencySeconds", "LoadFails", "OpenFails"});
    ReadNumber(node, "FillRate", field, 0, 1, out.FillRate);
    ReadNumber(node, "LoadLatencySeconds", field, 0, 3600, out.LoadLatencySeconds);
    ReadBool(node, "LoadFails", field, out.LoadFails);
    ReadBool(node, "OpenFails", field, out.OpenFails);
}

}  // namespace

AdNetworkOptions ReadAdsConfig(const nlohmann::json& services) {
    AdNetworkOptions options;
    if (!services.is_object())
        Fail("services", "must be an object");
    if (!services.contains("ads"))
        return options;
    const auto& ads = services.at("ads");
    RequireObject(ads, "ads", {"AppId", "AdUnits", "AppOpen", "Banner", "Rewarded", "Seed"});
    ReadId(ads, "AppId", "ads", IsValidAppId, "<publisher>~<ten digits>", options.AppId);
    if (ads.contains("AdUnits")) {
        const auto& units = ads.at("AdUnits");
        RequireObject(units, "ads.AdUnits", {"AppOpen", "Banner", "Rewarded"});
        const char* form = "<publisher>/<ten digits>";
        ReadId(units, "AppOpen", "ads.AdUnits", IsValidAdUnitId, form, options.AdUnits.AppOpen);
        ReadId(units, "Banner", "ads.AdUnits", IsValidAdUnitId, form, options.AdUnits.Banner);
        ReadId(units, "Rewarded", "ads.AdUnits", IsValidAdUnitId, form, options.AdUnits.Rewarded);
    }
    ReadFormat(ads, "AppOpen", options.AppOpen);
    ReadFormat(ads, "Banner", options.Banner);
    ReadFormat(ads, "Rewarded", options.Rewarded);
    if (ads.contains("Seed")) {
        const auto& seed = ads.at("Seed");
        // The parser stores 7 as unsigned, but JSON built in code from a signed int holds it as
        // signed, which the second half accepts. Both -1 and 1.0 are refused.
        if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<std::int64_t>() >= 0))
            Fail("ads.Seed", "must be a whole number of at least 0");
        options.Seed = seed.get<std::uint64_t>();
    }
    return options;
}

AdNetworkOptions LoadAdsConfig(const std::filesystem::path& servicesFile) {
    std::ifstream in(servicesFile);
    if (!in)
        throw AdsConfigError(servicesFile.string() + ": cannot be read");
    nlohmann::json services;
    try {
        // Parsing throws on the first syntax error, and an empty file counts as one.
        services = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw AdsConfigError(servicesFile.string() + ": not valid JSON (" + e.what() + ")");
    }
    try {
        return ReadAdsConfig(services);
    } catch (const AdsConfigError& e) {
        throw AdsConfigError(servicesFile.string() + ": " + e.what());
    }
}

}  // namespace Sdk::Ads
