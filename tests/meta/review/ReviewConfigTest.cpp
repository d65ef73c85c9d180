/*
 * Checks how the review settings are read from a JSON document and how bad ones are refused. A
 * missing review section is accepted and gives an empty link, but a section that is present is
 * held to its known fields, types and link rules.
 */
#include <string>

#include <gtest/gtest.h>

#include "meta/review/ReviewConfig.h"

namespace {

using Tarn::Services::ParseReviewConfig;
using Tarn::Services::ReviewConfigError;

TEST(ReviewConfig, ReadsTheStoreLink) {
    auto config = ParseReviewConfig(
        nlohmann::ordered_json::parse(R"({"review": {"StoreLink": "https://a.example/x"}})"));
    EXPECT_EQ(config.StoreLink, "https://a.example/x");
    EXPECT_EQ(ParseReviewConfig(nlohmann::json::parse(R"({"ads": {}})")).StoreLink, "");
}

// Each expected text is a part of the message, so the wording around it may change but the named
// field may not. A misspelt field is refused even when its value is a good link.
TEST(ReviewConfig, BadSettingsAreRefusedNamingTheField) {
    struct Case {
        const char* Document;
        const char* Expected;
    };
    const Case cases[] = {
        {R"("x")", "services.json: must be a JSON object"},
        {R"({"review": []})", "services.json: review must be an object"},
        {R"({"review": {"Link": "https://a.example"}})", "review.Link is not a known setting"},
        {R"({"review": {"StoreLink": 5}})", "review.StoreLink must be a text"},
        {R"({"review": {"StoreLink": "file:///etc/passwd"}})",
         "review.StoreLink cannot be opened: only http and https links can be opened"},
        {R"({"review": {"StoreLink": "https://a.example/x y"}})",
         "review.StoreLink cannot be opened: the address contains blanks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        try {
            ParseReviewConfig(nlohmann::ordered_json::parse(c.Document));
            ADD_FAILURE() << "accepted";
        } catch (const ReviewConfigError& error) {
            EXPECT_NE(std::string(error.what()).find(c.Expected), std::string::npos)
                << error.what();
        }
    }
}

TEST(ReviewConfig, TheShippedConfigurationHasAnOpenableStoreLink) {
    // The path is relative, so the tests must run from the directory that holds content.
    auto config = Tarn::Services::LoadReviewConfig("content/services.json");
    EXPECT_EQ(config.StoreLink.rfind("https://", 0), 0u);
    // A file that cannot be read raises the same error type as bad settings, so callers need one
    // handler.
    EXPECT_THROW(Tarn::Services::LoadReviewConfig("content/no-such-file.json"), ReviewConfigError);
}

}  // namespace
