/*
 * The "attribution" section of a services document is turned into a config here, either from a
 * parsed JSON document or from a file path. Absent settings take defaults, while unknown names,
 * wrong types and values out of range raise AttributionConfigError with a message that names the
 * field. ParseConversionData is covered at the end; it returns an empty result for a bad text
 * instead of throwing.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "sdk/attribution/AttributionConfig.h"
#include "sdk/attribution/ConversionData.h"
#include "support/TempFolder.h"

namespace {

using Sdk::AttributionAnswer;
using Sdk::AttributionConfig;
using Sdk::AttributionConfigError;
using Sdk::ParseAttributionConfig;

// Parses into the ordered type because several tests compare dumped text, where the order of keys
// counts.
nlohmann::ordered_json Doc(const char* text) {
    return nlohmann::ordered_json::parse(text);
}

TEST(AttributionConfig, MissingSectionGivesAnOrganicFirstLaunchWithoutKeys) {
    // The "ads" section belongs to something else and is passed over: unknown names are refused
    // inside "attribution", not beside it.
    AttributionConfig config = ParseAttributionConfig(Doc(R"({"ads": {"FillRate": 1}})"));
    EXPECT_EQ(config.DevKey, "");
    EXPECT_EQ(config.AppId, "");
    EXPECT_EQ(config.Sdk.Answer, AttributionAnswer::ConversionData);
    EXPECT_DOUBLE_EQ(config.Sdk.DelaySeconds, 0.5);
    EXPECT_EQ(config.Sdk.Data.dump(), R"({"is_first_launch":true,"af_status":"Organic"})");
}

TEST(AttributionConfig, ReadsEverySettingAndKeepsTheDataInFileOrder) {
    AttributionConfig config = ParseAttributionConfig(Doc(R"({"attribution": {
        "DevKey": "key-1", "AppId": "app-1", "Answer": "Never", "DelaySeconds": 6,
        "ConversionData": {"media_source": "net", "is_first_launch": true, "campaign": "c"},
        "FailureMessage": "down", "DebugLog": true}})"));
    EXPECT_EQ(config.DevKey, "key-1");
    EXPECT_EQ(config.AppId, "app-1");
    EXPECT_EQ(config.Sdk.Answer, AttributionAnswer::Never);
    EXPECT_DOUBLE_EQ(config.Sdk.DelaySeconds, 6.0);
    // The keys are not in alphabetical order, so a copy through a sorting JSON type would put
    // "campaign" first and fail.
    EXPECT_EQ(config.Sdk.Data.dump(),
              R"({"media_source":"net","is_first_launch":true,"campaign":"c"})");
    EXPECT_EQ(config.Sdk.FailureMessage, "down");
    EXPECT_TRUE(config.Sdk.DebugLog);

    EXPECT_EQ(ParseAttributionConfig(Doc(R"({"attribution": {"Answer": "Failure"}})")).Sdk.Answer,
              AttributionAnswer::Failure);
}

TEST(AttributionConfig, PlainJsonDocumentsAreReadToo) {
    nlohmann::json plain = nlohmann::json::parse(R"({"attribution": {"DevKey": "k"}})");
    // The plain type is a different C++ type from the ordered one, so this also checks that the
    // parser compiles for both.
    EXPECT_EQ(ParseAttributionConfig(plain).DevKey, "k");
}

TEST(AttributionConfig, BadSettingsAreRefusedNamingTheField) {
    struct Case {
        const char* Document;
        const char* Expected;
    };
    // Types are not converted: "1" is no number, 1 is no boolean, and null does not stand for a
    // missing text. Names are case-sensitive, so "Devkey" is unknown. The delay has a range: -0.1
    // and 1e9 fall outside it, while the 6 used above lies inside.
    const Case cases[] = {
        {R"([1, 2])", "services.json: must be a JSON object"},
        {R"({"attribution": 3})", "services.json: attribution must be an object"},
        {R"({"attribution": {"Devkey": "x"}})", "attribution.Devkey is not a known setting"},
        {R"({"attribution": {"DevKey": 12}})", "attribution.DevKey must be a text"},
        {R"({"attribution": {"AppId": null}})", "attribution.AppId must be a text"},
        {R"({"attribution": {"Answer": "Sometimes"}})", "attribution.Answer must be one of"},
        {R"({"attribution": {"DelaySeconds": "1"}})", "attribution.DelaySeconds must be a number"},
        {R"({"attribution": {"DelaySeconds": -0.1}})", "attribution.DelaySeconds must be between"},
        {R"({"attribution": {"DelaySeconds": 1e9}})", "attribution.DelaySeconds must be between"},
        {R"({"attribution": {"ConversionData": "x"}})",
         "attribution.ConversionData must be an object"},
        {R"({"attribution": {"FailureMessage": false}})",
         "attribution.FailureMessage must be a text"},
        {R"({"attribution": {"DebugLog": 1}})", "attribution.DebugLog must be true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Document);
        try {
            ParseAttributionConfig(Doc(c.Document));
            // Reached when nothing was thrown. It records a failure and lets the loop go on to the
            // remaining cases.
            ADD_FAILURE() << "accepted";
        } catch (const AttributionConfigError& error) {
            // Searches for a part of the message, so the wording around the field name and the
            // rule may vary.
            EXPECT_NE(std::string(error.what()).find(c.Expected), std::string::npos)
                << error.what();
        }
    }
}

TEST(AttributionConfig, FilesThatCannotBeReadAreRefused) {
    TestSupport::TempFolder folder;
    EXPECT_THROW(Sdk::LoadAttributionConfig(folder.Path() / "missing.json"),
                 AttributionConfigError);
    // The text stops in the middle of the object. The unnamed stream closes with the statement, so
    // the content is on disk before it is loaded.
    std::ofstream(folder.Path() / "broken.json") << R"({"attribution": )";
    try {
        Sdk::LoadAttributionConfig(folder.Path() / "broken.json");
        ADD_FAILURE() << "accepted";
    } catch (const AttributionConfigError& error) {
        EXPECT_NE(std::string(error.what()).find("broken.json: is not valid JSON"),
                  std::string::npos);
    }
}

// The file the game ships with: keys set, an organic first launch.
TEST(AttributionConfig, TheShippedConfigurationAnswersOrganic) {
    // The path is relative, so the test must run from the directory that holds "content".
    AttributionConfig config = Sdk::LoadAttributionConfig("content/services.json");
    EXPECT_FALSE(config.DevKey.empty());
    EXPECT_FALSE(config.AppId.empty());
    EXPECT_EQ(config.Sdk.Answer, AttributionAnswer::ConversionData);
    // The fallback is the opposite of the expected value, so a missing key fails the check instead
    // of passing by default.
    EXPECT_EQ(config.Sdk.Data.value("is_first_launch", false), true);
    EXPECT_EQ(config.Sdk.Data.value("af_status", ""), "Organic");
}

TEST(ConversionData, OnlyJsonObjectsAreMaps) {
    auto map = Sdk::ParseConversionData(R"({"b": 1, "a": null})");
    // The result is dereferenced next, so an empty one must end the test here.
    ASSERT_TRUE(map);
    // A null member is kept, and "b" stays before "a" as in the input.
    EXPECT_EQ(map->dump(), R"({"b":1,"a":null})");
    // Valid JSON that is no object is refused in the same way as empty, cut-off or malformed text.
    for (const char* text : {"", "null", "[1]", "\"text\"", "{\"a\":", "not json"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Sdk::ParseConversionData(text));
    }
}

}  // namespace
