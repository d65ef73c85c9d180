/*
 * Checks how the ads settings are read from JSON, both from a parsed value and from a file on
 * disk. Good input is compared field by field with the defaults, so a setting that leaks into
 * another format shows up. Bad input must throw AdsConfigError with a message that names the field
 * or the file at fault.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "sdk/ads/AdsConfig.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;
using Sdk::Ads::AdNetworkOptions;
using Sdk::Ads::AdsConfigError;
using Sdk::Ads::ReadAdsConfig;

TEST(AdsConfigTest, TheShippedServicesFileFillsEveryFormatAfterHalfASecond) {
    // A relative path, so the tests must run from the folder that contains `content`.
    AdNetworkOptions o = Sdk::Ads::LoadAdsConfig("content/services.json");
    for (const auto* f : {&o.AppOpen, &o.Banner, &o.Rewarded}) {
        // Exact comparison works because 1.0 and 0.5 have exact binary forms.
        EXPECT_EQ(f->FillRate, 1.0);
        EXPECT_EQ(f->LoadLatencySeconds, 0.5);
        EXPECT_FALSE(f->LoadFails);
        EXPECT_FALSE(f->OpenFails);
    }
    EXPECT_TRUE(Sdk::Ads::IsValidAppId(o.AppId));
    for (const auto& id : {o.AdUnits.AppOpen, o.AdUnits.Banner, o.AdUnits.Rewarded})
        EXPECT_TRUE(Sdk::Ads::IsValidAdUnitId(id)) << id;
    EXPECT_NE(o.AdUnits.AppOpen, o.AdUnits.Rewarded);
}

TEST(AdsConfigTest, FieldsLeftOutKeepTheirDefaults) {
    AdNetworkOptions defaults;
    // A document without an "ads" member is accepted and gives the defaults.
    AdNetworkOptions none = ReadAdsConfig(json::object());
    EXPECT_EQ(none.AppId, defaults.AppId);
    EXPECT_EQ(none.Rewarded.FillRate, 1.0);

    // The "attribution" member beside "ads" is ignored, whereas an unknown field inside "ads" is
    // refused, as the next test shows.
    AdNetworkOptions some = ReadAdsConfig(json::parse(R"({"ads": {
        "AppId": "ca-app-pub-1234567890123456~9876543210",
        "AdUnits": {"Rewarded": "ca-app-pub-1234567890123456/1111111111"},
        "Rewarded": {"FillRate": 0.25, "OpenFails": true},
        "Banner": {"LoadLatencySeconds": 2, "LoadFails": true},
        "Seed": 42}, "attribution": {"Anything": 1}})"));
    EXPECT_EQ(some.AppId, "ca-app-pub-1234567890123456~9876543210");
    EXPECT_EQ(some.AdUnits.Rewarded, "ca-app-pub-1234567890123456/1111111111");
    EXPECT_EQ(some.AdUnits.Banner, defaults.AdUnits.Banner);
    EXPECT_EQ(some.Rewarded.FillRate, 0.25);
    EXPECT_TRUE(some.Rewarded.OpenFails);
    // Giving one field of a section leaves its other fields at their defaults.
    EXPECT_EQ(some.Rewarded.LoadLatencySeconds, 0.5);
    EXPECT_EQ(some.Banner.LoadLatencySeconds, 2.0);
    EXPECT_TRUE(some.Banner.LoadFails);
    EXPECT_FALSE(some.AppOpen.LoadFails);
    EXPECT_EQ(some.Seed, 42u);
}

TEST(AdsConfigTest, UnusableFieldsAreRefusedByName) {
    struct Case {
        const char* Ads;
        const char* Names;
    };
    // Each text is a single member, wrapped in braces before parsing. The Banner ids each depart
    // from the accepted form of a prefix, a slash and ten digits: the first has no slash, the
    // second has eleven digits, the third ends in a letter.
    const std::vector<Case> cases = {
        {R"("ads": 3)", "ads: must be an object"},
        {R"("ads": {"FillRate": 1})", "ads: unknown field 'FillRate'"},
        {R"("ads": {"Rewarded": {"FillRat": 1}})", "ads.Rewarded: unknown field 'FillRat'"},
        {R"("ads": {"Rewarded": {"FillRate": 1.5}})", "ads.Rewarded.FillRate: must be a number from 0 to 1"},
        {R"("ads": {"Banner": {"FillRate": "all"}})", "ads.Banner.FillRate"},
        {R"("ads": {"AppOpen": {"LoadLatencySeconds": -1}})", "ads.AppOpen.LoadLatencySeconds"},
        {R"("ads": {"AppOpen": {"OpenFails": 1}})", "ads.AppOpen.OpenFails: must be true or false"},
        {R"("ads": {"AppId": "ca-app-pub-1/123"})", "ads.AppId: must be a text of the form"},
        {R"("ads": {"AdUnits": {"Banner": "1000000002"}})", "ads.AdUnits.Banner"},
        {R"("ads": {"AdUnits": {"Banner": "pub/10000000021"}})", "ads.AdUnits.Banner"},
        {R"("ads": {"AdUnits": {"Banner": "pub/100000000a"}})", "ads.AdUnits.Banner"},
        {R"("ads": {"Seed": -1})", "ads.Seed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Ads);
        try {
            ReadAdsConfig(json::parse(std::string("{") + c.Ads + "}"));
            // Reached when nothing was thrown. It records the failure and lets the remaining cases
            // run.
            ADD_FAILURE() << "accepted";
        } catch (const AdsConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Names), std::string::npos) << e.what();
        }
    }
}

TEST(AdsConfigTest, AFileThatCannotBeUsedIsNamedInTheError) {
    TestSupport::TempFolder folder;
    auto bad = folder.Path() / "services.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(bad) << "{ not json";
    // The first file exists but is not JSON, the second was not created; both must end in the same
    // error type.
    for (const auto& path : {bad, folder.Path() / "missing.json"}) {
        try {
            Sdk::Ads::LoadAdsConfig(path);
            ADD_FAILURE() << "accepted " << path;
        } catch (const AdsConfigError& e) {
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
    }
}

}  // namespace
