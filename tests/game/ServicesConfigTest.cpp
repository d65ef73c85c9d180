/*
 * Loads the shipped services settings and checks that values reach each section, then parses small
 * texts to pin down which host sections are accepted and how the error for a rejected one begins.
 */
#include <gtest/gtest.h>

#include <string>

#include "config/GameContent.h"
#include "game/ServicesConfig.h"

namespace {

TEST(ServicesConfig, TheShippedFileGivesEverySectionToItsPart) {
    const auto config = ServicesConfig::Load(GameContent::DefaultContentDir());
    EXPECT_EQ(config.PrivacyPolicyLink, "https://curbside.example/privacy");
    EXPECT_FALSE(config.Review.StoreLink.empty());
    EXPECT_FALSE(config.Attribution.DevKey.empty());
    EXPECT_FALSE(config.Ads.AdUnits.AppOpen.empty());
}

TEST(ServicesConfig, ABadHostSectionNamesTheFileAndTheField) {
    struct Case {
        const char* Text;
        const char* Error;  // empty: accepted
    };
    // A missing or empty host section is accepted, so the link is optional. An unknown key is an
    // error, which keeps a misspelt setting from being ignored.
    const Case cases[] = {
        {R"({})", ""},
        {R"({"host": {}})", ""},
        {R"({"host": {"PrivacyPolicyLink": "https://example.com/p"}})", ""},
        {R"({"host": []})", "s.json: host: must be an object"},
        {R"({"host": {"Link": "x"}})", "s.json: host.Link: is not a known setting"},
        {R"({"host": {"PrivacyPolicyLink": 3}})", "s.json: host.PrivacyPolicyLink: must be a text"},
        {R"({"host": {"PrivacyPolicyLink": "file:///etc/passwd"}})",
         "s.json: host.PrivacyPolicyLink: "},
        {R"([1])", "s.json: must hold a JSON object"},
        {R"({"host": )", "s.json: is not valid JSON"},
    };
    for (const Case& c : cases) {
        if (std::string(c.Error).empty()) {
            EXPECT_NO_THROW(ServicesConfig::Parse(c.Text, "s.json")) << c.Text;
            continue;
        }
        try {
            ServicesConfig::Parse(c.Text, "s.json");
            // Reached only when Parse did not throw; the failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted " << c.Text;
        } catch (const ServicesConfigError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.Error, 0), 0u) << e.what();
        }
    }
}

}  // namespace
